// Figures of the page in headless Chromium (software GL), several runs each:
//   node bench/web/page_bench.js PAGE_DIR [RUNS] [SHOTS_DIR]
// first frame after navigation (plain, and at 4x CPU slowdown over 9 Mbit/s
// with gzip), the page's work per frame in a match at 1280x720 (each pass of
// the browser's main loop on the page's thread), and the download with gzip.
// Needs tests/web's node_modules (npm ci there). Screenshots of the menu, a
// match and the results at 915x412 and 1280x720 go to SHOTS_DIR.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawn } = require('child_process');
const puppeteer = require(path.join(__dirname, '..', '..', 'tests', 'web', 'node_modules', 'puppeteer-core'));

const pageDir = process.argv[2];
const runs = Number(process.argv[3] || 3);
const shots = process.argv[4] || '';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (a) => { const b = [...a].sort((x, y) => x - y); return b[Math.floor(b.length / 2)]; };
const q = (a, p) => { const b = [...a].sort((x, y) => x - y); return b[Math.min(b.length - 1, Math.floor(p * b.length))]; };

async function serve(gzip) {
  const portFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'hookline-bench-')), 'port');
  const args = [path.join(__dirname, '..', '..', 'web', 'serve.py'), pageDir, '0', '--port-file', portFile];
  if (gzip) args.push('--gzip');
  const server = spawn('python3', args, { stdio: 'ignore' });
  for (let i = 0; i < 100 && !fs.existsSync(portFile); i++) await sleep(100);
  return { server, base: `http://127.0.0.1:${fs.readFileSync(portFile, 'utf8').trim()}/` };
}

// The browser on PATH, unless HOOKLINE_CHROMIUM names one.
function findChromium() {
  if (process.env.HOOKLINE_CHROMIUM) return process.env.HOOKLINE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch (e) { /* next */ }
    }
  }
  throw new Error('no chromium on PATH (set HOOKLINE_CHROMIUM to the browser)');
}

async function browser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hookline-bench-profile-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const exe = findChromium();
  return puppeteer.launch({ executablePath: exe, headless: true, args, protocolTimeout: 180000 });
}

async function firstFrame(base, slow) {
  const b = await browser();
  const page = await b.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  if (slow) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
  }
  await page.goto(base, { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction(() => window.hooklineFirstFrame !== null, { timeout: 120000 });
  const ms = await page.evaluate(() => window.hooklineFirstFrame);
  await b.close();
  return ms;
}

// A match of one bot a side, 2 minutes long, started straight from flags.
const matchArgs = ['--scene', '1', '--set-pref', 'RedTeamCount=2', '--set-pref', 'BlueTeamCount=3',
                   '--set-pref', 'GameTime=1', '--set-pref', 'TimerGame=20', '--autopilot'];
function url(base, args) {
  const u = new URL(base);
  for (const a of args) u.searchParams.append('a', a);
  return u.toString();
}

async function matchWork(base, w, h, shotPrefix) {
  const b = await browser();
  const page = await b.newPage();
  await page.setViewport({ width: w, height: h });
  await page.goto(url(base, matchArgs), { waitUntil: 'load' });
  await page.waitForFunction(() => window.hooklineFirstFrame !== null, { timeout: 60000 });
  await sleep(8000);
  const from = await page.evaluate(() => performance.now());
  if (shotPrefix) await page.screenshot({ path: `${shotPrefix}-match-${w}x${h}.png` });
  await sleep(6000);
  const passes = await page.evaluate((t) => window.hooklinePasses(t), from);
  if (shotPrefix) {
    await sleep(12000);
    await page.screenshot({ path: `${shotPrefix}-results-${w}x${h}.png` });
  }
  await b.close();
  return passes;
}

async function menuShot(base, w, h, file) {
  const b = await browser();
  const page = await b.newPage();
  await page.setViewport({ width: w, height: h });
  await page.goto(base, { waitUntil: 'load' });
  await page.waitForFunction(() => window.hooklineFirstFrame !== null, { timeout: 60000 });
  await sleep(2000);
  await page.screenshot({ path: file });
  await b.close();
}

(async () => {
  const sizes = {};
  let total = 0;
  for (const f of fs.readdirSync(pageDir)) {
    const data = fs.readFileSync(path.join(pageDir, f));
    const gz = zlib.gzipSync(data, { level: 9 }).length;
    sizes[f] = { bytes: data.length, gzip: gz };
    total += gz;
  }
  console.log('download:', JSON.stringify(sizes));
  console.log(`download with gzip, all files: ${(total / 1e6).toFixed(2)} MB`);

  const plain = await serve(false);
  const packed = await serve(true);
  const first = [], slow = [], work = [];
  for (let i = 0; i < runs; i++) {
    first.push(await firstFrame(plain.base, false));
    slow.push(await firstFrame(packed.base, true));
    const p = await matchWork(plain.base, 1280, 720, null);
    work.push({ mean: p.reduce((a, b) => a + b, 0) / p.length, p50: median(p), p95: q(p, 0.95), n: p.length });
  }
  console.log('first frame ms:', first.map((x) => x.toFixed(0)).join(' '));
  console.log('first frame ms, 4x CPU slowdown, 9 Mbit/s, gzip:', slow.map((x) => x.toFixed(0)).join(' '));
  for (const wk of work) {
    console.log(`match 1280x720 work per frame: mean ${wk.mean.toFixed(2)} ms, p50 ${wk.p50.toFixed(2)}, p95 ${wk.p95.toFixed(2)} over ${wk.n} frames`);
  }
  if (shots) {
    for (const [w, h] of [[915, 412], [1280, 720]]) {
      await menuShot(plain.base, w, h, path.join(shots, `menu-${w}x${h}.png`));
      await matchWork(plain.base, w, h, path.join(shots, 'page'));
    }
  }
  plain.server.kill();
  packed.server.kill();
  process.exit(0);
})().catch((e) => { console.error(e); process.exit(1); });
