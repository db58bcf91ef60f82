// What the page test and the page bench share to drive the page: the
// browser (HOOKLINE_CHROMIUM when set, else Debian's chromium on PATH),
// started with its traffic held to loopback, the page served on 127.0.0.1,
// and the page's address with the game's flags.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');

function findChromium() {
  if (process.env.HOOKLINE_CHROMIUM) return process.env.HOOKLINE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir || '.', name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch (e) { /* next */ }
    }
  }
  throw new Error('no chromium on PATH (set HOOKLINE_CHROMIUM to the browser)');
}

// A scratch folder of the temp directory, removed when the process exits,
// however it exits; `remove` removes it sooner.
function scratchFolder(prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const remove = () => {
    process.off('exit', remove);
    // A browser's last processes may still be writing its profile as the
    // browser goes: tried again for up to two seconds, waiting in place, as
    // an exiting run cannot wait otherwise.
    const pause = new Int32Array(new SharedArrayBuffer(4));
    for (let i = 0; ; i++) {
      try {
        fs.rmSync(dir, { recursive: true, force: true });
        return;
      } catch (e) {
        if (i === 20) {
          console.error(`could not remove ${dir}: ${e.message}`);
          return;
        }
        Atomics.wait(pause, 0, 0, 100);
      }
    }
  };
  process.on('exit', remove);
  return { dir, remove };
}

// Headless Chromium on a fresh profile folder, which goes with the browser.
// Throws when there is no browser.
async function launchChromium(puppeteer, protocolTimeout) {
  const profile = scratchFolder('hookline-chromium-');
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile.dir}`,
    // Every name but the loopback one resolves to nothing, service worker included.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    // WebGL 2 on the CPU, as there is no GPU.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  try {
    const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, protocolTimeout });
    // A run that exits with its browser open ends the browser before its
    // profile goes.
    const end = () => {
      const proc = browser.process();
      if (proc && proc.exitCode === null && proc.signalCode === null) proc.kill('SIGKILL');
    };
    process.prependListener('exit', end);
    browser.process().once('exit', () => {
      process.off('exit', end);
      profile.remove();
    });
    return browser;
  } catch (e) {
    profile.remove();
    throw e;
  }
}

// web/serve.py on a free port of 127.0.0.1; `base` is empty when it did not start.
async function servePage(pageDir, { gzip = false, stdio = 'ignore' } = {}) {
  const folder = scratchFolder('hookline-serve-');
  const portFile = path.join(folder.dir, 'port');
  const args = [path.join(__dirname, '..', '..', 'web', 'serve.py'), pageDir, '0', '--port-file', portFile];
  if (gzip) args.push('--gzip');
  const server = spawn('python3', args, { stdio });
  // The file can be seen before its number is in it.
  const read = () => { try { return fs.readFileSync(portFile, 'utf8').trim(); } catch (e) { return ''; } };
  let port = read();
  for (let i = 0; i < 100 && !port; i++) {
    await new Promise((r) => setTimeout(r, 100));
    port = read();
  }
  folder.remove();  // read once; the server does not look at it again
  return { server, base: port ? `http://127.0.0.1:${port}/` : '' };
}

// The page's address with the game's flags (?a=--scene&a=1).
function pageUrl(base, args) {
  const u = new URL(base);
  for (const a of args) u.searchParams.append('a', a);
  return u.toString();
}

module.exports = { findChromium, launchChromium, servePage, pageUrl };
