// The browser the page test and the page bench drive: HOOKLINE_CHROMIUM when
// set, else Debian's chromium on PATH. Throws when there is none.
'use strict';
const fs = require('fs');
const path = require('path');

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

module.exports = { findChromium };
