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

// Headless Chromium on a fresh profile folder. Throws when there is no browser.
function launchChromium(puppeteer, profile, protocolTimeout) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
    // Every name but the loopback one resolves to nothing, service worker included.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    // WebGL 2 on the CPU, as there is no GPU.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, protocolTimeout });
}

// web/serve.py on a free port of 127.0.0.1; `base` is empty when it did not start.
async function servePage(pageDir, { gzip = false, stdio = 'ignore' } = {}) {
  const portFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'hookline-serve-')), 'port');
  const args = [path.join(__dirname, '..', '..', 'web', 'serve.py'), pageDir, '0', '--port-file', portFile];
  if (gzip) args.push('--gzip');
  const server = spawn('python3', args, { stdio });
  for (let i = 0; i < 100 && !fs.existsSync(portFile); i++) await new Promise((r) => setTimeout(r, 100));
  const port = fs.existsSync(portFile) ? fs.readFileSync(portFile, 'utf8').trim() : '';
  return { server, base: port ? `http://127.0.0.1:${port}/` : '' };
}

// The page's address with the game's flags (?a=--scene&a=1).
function pageUrl(base, args) {
  const u = new URL(base);
  for (const a of args) u.searchParams.append('a', a);
  return u.toString();
}

module.exports = { findChromium, launchChromium, servePage, pageUrl };
