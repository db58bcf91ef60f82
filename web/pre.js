// Runs before the game's main(): where the game finds its assets, its flags
// from the page's address (?a=--scene&a=1), one tab at a time on the saved
// data (Web Locks), and the data folder kept in the browser's storage.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  // XDG_DATA_HOME of the page; the game keeps its folder under it.
  var dataRoot = '/data';
  var params = new URLSearchParams(location.search);
  Module.arguments = params.getAll('a');
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.HOOKLINE_ASSETS = '/assets';
    ENV.XDG_DATA_HOME = dataRoot;
    FS.mkdirTree(dataRoot);
    addRunDependency('hookline-data');
    var start = function () {
      load(function () {
        removeRunDependency('hookline-data');
        watch();
        if (catchUp) sync(true);
      });
    };
    // A second tab would write the same folder under the first one's feet:
    // the data is read, and ever written, only by the tab holding the lock,
    // which keeps it until the page goes.
    if (navigator.locks) {
      navigator.locks.request('hookline-data', { ifAvailable: true }, function (lock) {
        if (!lock) {
          if (Module.hooklineRefused) Module.hooklineRefused();
          return;
        }
        start();
        return new Promise(function () {});
      });
    } else {
      start();
    }
  });

  function warn(line) {
    console.warn('hookline: ' + line);
    if (Module.hooklineWarn) Module.hooklineWarn(line);
  }

  // ---- The data folder as one value ----
  // Every folder and file under the data root, read in one go between two
  // frames, so that it is always a state the game could have been stopped
  // in. SQLite's shared-memory index is left out: SQLite rebuilds it from
  // the log when it is missing.
  var generation = 0;
  function skipped(name) { return /-shm$/.test(name); }
  function entries(dir) {
    return FS.readdir(dir).filter(function (n) { return n !== '.' && n !== '..'; });
  }
  function snapshot() {
    var dirs = [], files = [];
    (function walk(dir) {
      entries(dir).forEach(function (name) {
        var p = dir + '/' + name, mode = FS.stat(p).mode;
        if (FS.isDir(mode)) {
          dirs.push(p);
          walk(p);
        } else if (FS.isFile(mode) && !skipped(name)) {
          files.push([p, FS.readFile(p)]);
        }
      });
    })(dataRoot);
    return { generation: generation, dirs: dirs, files: files };
  }
  function restore(snap) {
    (function clear(dir) {
      entries(dir).forEach(function (name) {
        var p = dir + '/' + name;
        if (FS.isDir(FS.stat(p).mode)) {
          clear(p);
          FS.rmdir(p);
        } else {
          FS.unlink(p);
        }
      });
    })(dataRoot);
    snap.dirs.forEach(function (d) { FS.mkdirTree(d); });
    snap.files.forEach(function (f) { FS.writeFile(f[0], f[1]); });
  }
  // What a stored snapshot must look like before any of it is written back:
  // paths inside the data root only.
  function inRoot(p) {
    return typeof p === 'string' && p.indexOf(dataRoot + '/') === 0 &&
           p.split('/').every(function (s) { return s !== '..' && s !== '.'; });
  }
  function wellFormed(snap) {
    return snap && Number.isSafeInteger(snap.generation) && snap.generation >= 0 &&
           Array.isArray(snap.dirs) && snap.dirs.every(inRoot) && Array.isArray(snap.files) &&
           snap.files.every(function (f) {
             return Array.isArray(f) && f.length === 2 && inRoot(f[0]) && f[1] instanceof Uint8Array;
           });
  }

  // ---- The main copy: IndexedDB ----
  // One record holds the whole folder; a copy is one put in one transaction,
  // so the stored copy is always a whole snapshot, the old one or the new.
  var DB = 'hookline', STORE = 'data', KEY = 'folder';
  var db = null;
  function openDb(then) {
    if (db) return then(null, db);
    var req;
    try { req = indexedDB.open(DB, 1); } catch (e) { return then(e); }
    req.onupgradeneeded = function () { req.result.createObjectStore(STORE); };
    req.onsuccess = function () { db = req.result; then(null, db); };
    req.onerror = function () { then(req.error); };
  }
  function put(snap, then) {
    openDb(function (err, d) {
      if (err) return then(err);
      try {
        var tx = d.transaction(STORE, 'readwrite');
        tx.objectStore(STORE).put(snap, KEY);
        tx.oncomplete = function () { then(null); };
        tx.onabort = function () { then(tx.error || 'aborted'); };
      } catch (e) {
        then(e);
      }
    });
  }

  // ---- The journal: localStorage ----
  // IndexedDB work still in flight dies with the tab. A localStorage write is
  // the browser's once setItem returns, so the moments that must survive the
  // tab closing at once (a purchase, a reward, the page going away) write the
  // whole folder there too, under a generation one higher than any copy
  // before it. A copy of that generation or later makes it redundant.
  var JOURNAL = 'hookline-journal';
  var journaled = -1;  // the generation in the journal, -1 for none
  var refused = false;  // the last journal was refused, and said so
  function fnv(text) {
    var h = 0x811c9dc5;
    for (var i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193) >>> 0;
    return h;
  }
  function toBase64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }
  function fromBase64(text) {
    var s = atob(text), bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }
  // "hookline-journal 1 GENERATION CHECKSUM LENGTH", a newline, then the
  // folder as JSON with each file's bytes in base64.
  function writeJournal() {
    generation++;
    var snap = snapshot();
    var body = JSON.stringify({
      dirs: snap.dirs,
      files: snap.files.map(function (f) { return [f[0], toBase64(f[1])]; })
    });
    var text = ['hookline-journal', 1, snap.generation, fnv(body), body.length].join(' ') + '\n' + body;
    try {
      localStorage.setItem(JOURNAL, text);
      journaled = snap.generation;
      if (refused && Module.hooklineWarn) Module.hooklineWarn('');
      refused = false;
    } catch (e) {
      refused = true;
      console.warn('hookline: the save journal could not be written (' + (e && e.name || e) + ')');
      warn('A purchase may be lost if this tab closes now: the browser kept no room for ' +
           Math.ceil(text.length / 1024) + ' KB of saves');
    }
  }
  function clearJournal() {
    try { localStorage.removeItem(JOURNAL); } catch (e) { /* nothing kept there anyway */ }
    journaled = -1;
  }
  // The journal as a snapshot, or null when there is none or it cannot be
  // trusted (said in the console; the IndexedDB copy stands).
  function readJournal() {
    var text;
    try { text = localStorage.getItem(JOURNAL); } catch (e) { return null; }
    if (text === null) return null;
    try {
      var nl = text.indexOf('\n');
      var head = text.slice(0, Math.max(0, nl)).split(' '), body = text.slice(nl + 1);
      if (nl < 0 || head.length !== 5 || head[0] !== 'hookline-journal' || head[1] !== '1')
        throw 'not a journal this page writes';
      if (Number(head[4]) !== body.length) throw 'cut short';
      if (Number(head[3]) !== fnv(body)) throw 'its checksum does not match';
      var parsed = JSON.parse(body);
      var snap = {
        generation: Number(head[2]),
        dirs: parsed.dirs,
        files: (parsed.files || []).map(function (f) { return [f[0], fromBase64(f[1])]; })
      };
      if (!wellFormed(snap) || snap.generation < 1) throw 'its contents are malformed';
      return snap;
    } catch (e) {
      console.warn('hookline: the save journal is damaged (' + e + '); ignored, the stored copy is kept');
      clearJournal();
      return null;
    }
  }

  // ---- The start ----
  // The stored copy, or the journal when it is newer (the tab closed before
  // the copy after it was done); the journal is then copied at once.
  var loaded = false, catchUp = false;
  function load(done) {
    openDb(function (err, d) {
      if (err) return refuse(err);
      try {
        var req = d.transaction(STORE, 'readonly').objectStore(STORE).get(KEY);
        req.onsuccess = function () { choose(req.result); };
        req.onerror = function () { refuse(req.error); };
      } catch (e) {
        refuse(e);
      }
    });
    // Without the stored copy nothing is written: a copy of a fresh folder
    // would put the player's saves out of reach.
    function off(why) {
      warn('Saves are off in this tab: the stored data could not be read (' + why + ')');
    }
    function refuse(why) {
      off(why);
      done();
    }
    function choose(stored) {
      try {
        take(stored);
      } catch (e) {
        off(e);
      }
      done();
    }
    function take(stored) {
      if (stored !== undefined && !wellFormed(stored)) throw 'its stored copy is malformed';
      var journal = readJournal();
      var from = stored || null;
      if (journal && (!from || journal.generation > from.generation)) from = journal;
      if (journal && from !== journal) clearJournal();
      if (from) {
        restore(from);
        generation = from.generation;
      }
      if (from && from === journal) {
        journaled = journal.generation;
        catchUp = true;
      }
      loaded = true;
    }
  }

  // ---- When a copy is made ----
  // Writes land in memory. A change is copied to IndexedDB right after the
  // frame that made it when nothing was copied in the last second, else at
  // the end of that second (a name being typed, a slider dragged); a
  // purchase or a reward, and the page being hidden or left, write the
  // journal and copy at once. One copy runs at a time; a change made during
  // one is copied after it.
  var copying = false, pending = false, urgent = false, timer = 0, last = -1e9;
  Module.hooklineSyncs = 0;
  function sync(now) {
    if (!loaded) return;
    if (timer) { clearTimeout(timer); timer = 0; }
    if (copying) { pending = true; urgent = urgent || now === true; return; }
    copying = true;
    pending = false;
    urgent = false;
    last = performance.now();
    var snap = snapshot();
    put(snap, function (err) {
      copying = false;
      Module.hooklineSyncs++;
      if (err) console.warn('hookline: the data could not be saved (' + err + ')');
      else if (journaled >= 0 && journaled <= snap.generation) clearJournal();
      if (urgent) sync(true);
      else if (pending) schedule();
    });
  }
  function schedule() {
    if (!loaded) return;
    if (copying) { pending = true; return; }
    if (timer) return;
    // Never within the frame that wrote: all of its writes go in one copy.
    timer = setTimeout(sync, Math.max(0, 1000 - (performance.now() - last)));
  }
  function saveNow() {
    if (!loaded) return;
    writeJournal();
    sync(true);
  }
  // Every change to the data folder passes one of these.
  function watch() {
    var inData = function (path) { return typeof path === 'string' && path.indexOf(dataRoot + '/') === 0; };
    var wrap = function (name, pathsOf) {
      var real = FS[name];
      FS[name] = function () {
        var result = real.apply(this, arguments);
        if (pathsOf.apply(null, arguments).some(inData)) schedule();
        return result;
      };
    };
    wrap('write', function (stream) { return [stream && stream.path]; });
    wrap('msync', function (stream) { return [stream && stream.path]; });
    wrap('ftruncate', function (fd) { var s = FS.getStream(fd); return [s && s.path]; });
    wrap('truncate', function (path) { return [typeof path === 'string' ? path : path && path.path]; });
    wrap('rename', function (from, to) { return [from, to]; });
    wrap('unlink', function (path) { return [path]; });
    wrap('rmdir', function (path) { return [path]; });
    wrap('mkdir', function (path) { return [path]; });
  }
  // Whether a change is still to be copied or being copied.
  Module.hooklineUnsaved = function () { return copying || pending || timer !== 0; };
  // The game asks for this after a purchase or a reward.
  Module.hooklineSaveNow = saveNow;
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') saveNow();
  });
  window.addEventListener('pagehide', saveNow);
})();
