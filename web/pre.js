// Runs before the game's main(): where the game finds its assets, its flags
// from the page's address (?a=--scene&a=1), one tab at a time on the saved
// data (Web Locks), and the data folder kept in IndexedDB.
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
    FS.mount(IDBFS, {}, dataRoot);
    addRunDependency('hookline-lock');
    addRunDependency('hookline-data');
    // A second tab would write the same folder under the first one's feet.
    // The lock is held until the page goes.
    if (navigator.locks) {
      navigator.locks.request('hookline-data', { ifAvailable: true }, function (lock) {
        if (!lock) {
          if (Module.hooklineRefused) Module.hooklineRefused();
          return;
        }
        removeRunDependency('hookline-lock');
        return new Promise(function () {});
      });
    } else {
      removeRunDependency('hookline-lock');
    }
    FS.syncfs(true, function (err) {
      if (err) console.warn('hookline: the saved data could not be read (' + err + ')');
      removeRunDependency('hookline-data');
      watch();
    });
  });

  // Writes land in memory. A change is copied to IndexedDB right after the
  // frame that made it when nothing was copied in the last second (a
  // purchase, a reward), else at the end of that second (a name being typed,
  // a slider dragged), and at once after a purchase and when the page is
  // hidden or left. One copy
  // runs at a time; a change made during one is copied after it.
  var syncing = false, pending = false, urgent = false, timer = 0, last = -1e9;
  Module.hooklineSyncs = 0;
  function sync(now) {
    if (timer) { clearTimeout(timer); timer = 0; }
    if (syncing) { pending = true; urgent = urgent || now === true; return; }
    syncing = true;
    pending = false;
    urgent = false;
    last = performance.now();
    FS.syncfs(false, function (err) {
      syncing = false;
      Module.hooklineSyncs++;
      if (err) console.warn('hookline: the data could not be saved (' + err + ')');
      if (urgent) sync(true);
      else if (pending) schedule();
    });
  }
  function schedule() {
    if (syncing) { pending = true; return; }
    if (timer) return;
    // Never within the frame that wrote: all of its writes go in one copy.
    timer = setTimeout(sync, Math.max(0, 1000 - (performance.now() - last)));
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
  Module.hooklineUnsaved = function () { return syncing || pending || timer !== 0; };
  // The game asks for this after a purchase.
  Module.hooklineSaveNow = function () { sync(true); };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') sync(true);
  });
  window.addEventListener('pagehide', function () { sync(true); });
})();
