// Figures of the page in headless Chromium (software GL), RUNS runs (5) each:
//   node bench/web/page_bench.js PAGE_DIR [RUNS] [SHOTS_DIR]
// first frame after navigation (plain, and at 4x CPU slowdown over 9 Mbit/s
// with gzip), the page's work per frame in a match at 1280x720 (the main
// thread's CPU time in its frame callbacks and other scripts, see pageWork),
// the 120 s headless match's CPU natively (HOOKLINE_NATIVE, else
// build/hookline-headless) and in the page, and the download with gzip.
// Needs tests/web's node_modules (npm ci there). Screenshots of the menu, a
// match and the results (with the match's interstitial, then without) at
// 915x412 and 1280x720 go to SHOTS_DIR.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require(path.join(__dirname, '..', '..', 'tests', 'web', 'node_modules', 'puppeteer-core'));
const { launchChromium, servePage, pageUrl } = require(path.join(__dirname, '..', '..', 'tests', 'web', 'chromium'));

const pageDir = process.argv[2];
const runs = Number(process.argv[3] || 5);
const shots = process.argv[4] || '';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (a) => { const b = [...a].sort((x, y) => x - y); return b[Math.floor(b.length / 2)]; };
const q = (a, p) => { const b = [...a].sort((x, y) => x - y); return b[Math.min(b.length - 1, Math.floor(p * b.length))]; };

function serve(gzip, dir = pageDir) {
  return servePage(dir, { gzip });
}

function browser() {
  return launchChromium(puppeteer, 180000);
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
const url = pageUrl;

// The page's own work per frame, from a timeline trace of its main thread:
// the thread (CPU) time of each animation frame callback, which is the
// browser's main loop pass of the game, and of every other script task
// (the audio callback, input events, timers), summed per frame. Wall time
// is no measure of it here: a pass's WebGL flushes wait on the GPU process
// (the software rasteriser), and a loaded machine takes the thread away
// mid-pass. The passes' wall times come along for comparison.
function pageWork(events, wall) {
  const frames = {};
  for (const e of events) if (e.name === 'FireAnimationFrame') frames[`${e.pid}/${e.tid}`] = (frames[`${e.pid}/${e.tid}`] || 0) + 1;
  const thread = Object.entries(frames).sort((a, b) => b[1] - a[1])[0][0];
  const main = events.filter((e) => `${e.pid}/${e.tid}` === thread && e.ph === 'X').sort((a, b) => a.ts - b.ts);
  const cpu = [];
  let other = 0, end = -1;
  for (const e of main) {
    if (e.name === 'FireAnimationFrame') {
      cpu.push((e.tdur || 0) / 1e3);
      end = e.ts + e.dur;
    } else if (e.name === 'FunctionCall' && e.ts >= end) {
      other += (e.tdur || 0) / 1e3;
    }
  }
  const span = (main[main.length - 1].ts + main[main.length - 1].dur - main[0].ts) / 1e6;
  const mean = (a) => a.reduce((x, y) => x + y, 0) / a.length;
  return {
    n: cpu.length, fps: cpu.length / span, cpuMean: mean(cpu), cpuP50: median(cpu), cpuP95: q(cpu, 0.95),
    other: other / cpu.length, wallMean: mean(wall), wallP95: q(wall, 0.95),
  };
}

async function matchWork(base, w, h, shotPrefix) {
  const b = await browser();
  const page = await b.newPage();
  await page.setViewport({ width: w, height: h });
  await page.goto(url(base, matchArgs), { waitUntil: 'load' });
  await page.waitForFunction(() => window.hooklineFirstFrame !== null, { timeout: 60000 });
  await sleep(8000);
  if (shotPrefix) await page.screenshot({ path: `${shotPrefix}-match-${w}x${h}.png` });
  await page.tracing.start({ categories: ['devtools.timeline'] });
  const from = await page.evaluate(() => performance.now());
  await sleep(6000);
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
  const wall = await page.evaluate((t) => window.hooklinePasses(t), from);
  if (shotPrefix) {
    await sleep(12000);
    await page.screenshot({ path: `${shotPrefix}-results-ad-${w}x${h}.png` });
    // The match's end shows the interstitial over the results: its close
    // button, where the 1280x720 reference canvas puts it.
    const k = Math.min(w / 1280, h / 720);
    await page.mouse.click((w - 1280 * k) / 2 + 910 * k, (h - 720 * k) / 2 + 240 * k);
    await sleep(1500);
    await page.screenshot({ path: `${shotPrefix}-results-${w}x${h}.png` });
  }
  await b.close();
  return pageWork(trace.traceEvents || trace, wall);
}

// The 120 s match without a window, natively and in the page: the CPU time
// of the native process, and the thread time of the page's task that runs
// main() (the headless loop runs inside it).
const headlessArgs = [...matchArgs, '--headless', '--seconds', '120'];
function nativeHeadless() {
  const exe = process.env.HOOKLINE_NATIVE || path.join(__dirname, '..', '..', 'build', 'hookline-headless');
  if (!fs.existsSync(exe)) return NaN;
  const py = 'import resource,subprocess,sys\n' +
    'subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)\n' +
    'r = resource.getrusage(resource.RUSAGE_CHILDREN)\nprint(r.ru_utime + r.ru_stime)';
  return Number(require('child_process').execFileSync('python3', ['-c', py, exe, ...headlessArgs]).toString()) * 1e3;
}

async function pageHeadless(base) {
  const b = await browser();
  const page = await b.newPage();
  await page.tracing.start({ categories: ['devtools.timeline'] });
  await page.goto(url(base, headlessArgs), { waitUntil: 'load' });
  await page.waitForFunction(() => window.hooklineExitCode !== undefined, { timeout: 180000, polling: 500 });
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
  const code = await page.evaluate(() => window.hooklineExitCode);
  await b.close();
  if (code !== 0) throw new Error(`the page's headless match ended with ${code}`);
  const events = (trace.traceEvents || trace).filter((e) => e.ph === 'X' && e.name === 'FunctionCall' && e.tdur);
  return Math.max(...events.map((e) => e.tdur)) / 1e3;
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

// page_profile.js takes the same browser, server and match.
module.exports = { serve, browser, url, matchArgs, sleep, matchWork };
if (require.main === module) (async () => {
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
    work.push(await matchWork(plain.base, 1280, 720, null));
  }
  console.log('first frame ms:', first.map((x) => x.toFixed(0)).join(' '));
  console.log('first frame ms, 4x CPU slowdown, 9 Mbit/s, gzip:', slow.map((x) => x.toFixed(0)).join(' '));
  const f2 = (x) => x.toFixed(2);
  for (const wk of work) {
    console.log(`match 1280x720, ${wk.n} frames at ${wk.fps.toFixed(1)}/s: page work per frame mean ${f2(wk.cpuMean + wk.other)} ms ` +
      `(frame callback ${f2(wk.cpuMean)}, p50 ${f2(wk.cpuP50)}, p95 ${f2(wk.cpuP95)}; other script ${f2(wk.other)}); ` +
      `the passes' wall time mean ${f2(wk.wallMean)}, p95 ${f2(wk.wallP95)}`);
  }
  const spread = (name, f) => {
    const v = work.map(f);
    if (!v.length) return;
    console.log(`${name} over ${v.length} runs: min ${f2(Math.min(...v))}, median ${f2(median(v))}, max ${f2(Math.max(...v))} ms`);
  };
  const native = [], web = [];
  for (let i = 0; i < Math.min(runs, 3); i++) {
    native.push(nativeHeadless());
    web.push(await pageHeadless(plain.base));
  }
  if (native.length) console.log(`120 s headless match, CPU ms: native ${native.map((x) => x.toFixed(0)).join(' ')}; ` +
    `page ${web.map((x) => x.toFixed(0)).join(' ')} (median ratio ${(median(web) / median(native)).toFixed(2)})`);
  spread('page work per frame, mean', (wk) => wk.cpuMean + wk.other);
  spread('frame callback, p95', (wk) => wk.cpuP95);
  spread('passes\' wall time, mean', (wk) => wk.wallMean);
  spread('passes\' wall time, p95', (wk) => wk.wallP95);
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
