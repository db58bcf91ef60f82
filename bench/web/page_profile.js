// Where the page's time goes in a 1280x720 match, in headless Chromium:
//   node bench/web/page_profile.js PAGE_DIR [SECONDS] [TRACE.json]
// Samples the page's main thread with the DevTools CPU profiler and prints
// the functions with the most self time (a page linked with
// --profiling-funcs names its wasm functions), then records a timeline
// trace and prints the main thread's busy time per frame, split into the
// browser's main loop, other tasks (events, audio, timers) and garbage
// collection, with the WebGL calls counted per frame.
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, browser, url, matchArgs, sleep } = require('./page_bench');
const matchUrl = (base) => url(base, matchArgs);

const pageDir = process.argv[2];
const seconds = Number(process.argv[3] || 5);
const traceOut = process.argv[4] || '';

(async () => {
  const { server, base } = await serve(false, pageDir);
  const b = await browser();
  const page = await b.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  // Counts each WebGL call the page makes, by name.
  await page.evaluateOnNewDocument(() => {
    window.hooklineGlCalls = {};
    const proto = WebGL2RenderingContext.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (typeof d.value !== 'function') continue;
      const real = d.value;
      proto[name] = function () {
        window.hooklineGlCalls[name] = (window.hooklineGlCalls[name] || 0) + 1;
        return real.apply(this, arguments);
      };
    }
  });
  await page.goto(matchUrl(base), { waitUntil: 'load' });
  await page.waitForFunction(() => window.hooklineFirstFrame !== null, { timeout: 60000 });
  await sleep(8000);

  const glBefore = await page.evaluate(() => ({ ...window.hooklineGlCalls }));
  const from = await page.evaluate(() => performance.now());
  await sleep(2000);
  const glAfter = await page.evaluate(() => ({ ...window.hooklineGlCalls }));
  const frames = (await page.evaluate((t) => window.hooklinePasses(t), from)).length;
  const gl = Object.entries(glAfter).map(([k, v]) => [k, (v - (glBefore[k] || 0)) / frames])
    .filter(([, v]) => v > 0).sort((a, b) => b[1] - a[1]);
  const glTotal = gl.reduce((s, [, v]) => s + v, 0);
  console.log(`WebGL calls per frame: ${glTotal.toFixed(1)} over ${frames} frames`);
  console.log('  ' + gl.slice(0, 20).map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', '));
  // The counting wrappers cost time themselves: the rest is measured without.
  await b.close();

  const b2 = await browser();
  const p2 = await b2.newPage();
  await p2.setViewport({ width: 1280, height: 720 });
  await p2.goto(matchUrl(base), { waitUntil: 'load' });
  await p2.waitForFunction(() => window.hooklineFirstFrame !== null, { timeout: 60000 });
  await sleep(8000);
  const cdp = await p2.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  await sleep(seconds * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  if (traceOut) fs.writeFileSync(`${traceOut}.cpuprofile`, JSON.stringify(profile));
  // Samples under the root's own entries are the browser's (native work
  // outside any script, idle, the collector); every other sample is the
  // page's script, wasm or a WebGL binding it called.
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const rootId = profile.nodes[0].id;
  const label = (n) => `${n.callFrame.functionName || '(anonymous)'} ${path.basename(n.callFrame.url || '')}`.trim();
  const self = {}, top = {};
  let total = 0, pageUs = 0;
  for (let i = 0; i < profile.samples.length; i++) {
    const us = profile.timeDeltas[i + 1] !== undefined ? profile.timeDeltas[i + 1] : 0;
    total += us;
    let id = profile.samples[i];
    const leaf = label(byId.get(id));
    while (parent.get(id) !== undefined && parent.get(id) !== rootId) id = parent.get(id);
    const entry = label(byId.get(id));
    top[entry] = (top[entry] || 0) + us;
    if (/^\((program|idle|garbage collector)\)$/.test(entry)) continue;
    pageUs += us;
    self[leaf] = (self[leaf] || 0) + us;
  }
  // Inclusive time of the frame's main parts (a function counts once per sample).
  const parts = /^(hl::Engine::Frame|hl::FrameRenderer::Draw|hl::SceneRenderer::Render|hl::UiGlRenderer::Draw|hl::UiPainter::Draw(World|Screen)|ImGui::(NewFrame|Render)|hl::PhysicsWorld::Step|hl::NavMesh\w*::\w+|SDL_PollEvent|hl::InputMapper::\w+)\(/;
  const inclusive = {};
  for (let i = 0; i < profile.samples.length; i++) {
    const us = profile.timeDeltas[i + 1] !== undefined ? profile.timeDeltas[i + 1] : 0;
    const seen = new Set();
    for (let id = profile.samples[i]; id !== undefined; id = parent.get(id)) {
      const name = byId.get(id).callFrame.functionName;
      const m = parts.exec(name);
      if (m && !seen.has(m[1])) { seen.add(m[1]); inclusive[m[1]] = (inclusive[m[1]] || 0) + us; }
    }
  }
  const ms = (us) => (us / 1e3).toFixed(1).padStart(8);
  console.log(`CPU profile, ${seconds} s: the page's script and wasm ${ms(pageUs)} ms of ${ms(total)} ms`);
  console.log('  by entry: ' + Object.entries(top).sort((a, b) => b[1] - a[1]).slice(0, 8)
    .map(([k, v]) => `${k} ${(v / 1e3).toFixed(0)} ms`).join(', '));
  console.log('  inclusive: ' + Object.entries(inclusive).sort((a, b) => b[1] - a[1])
    .map(([k, v]) => `${k} ${(v / 1e3).toFixed(0)} ms`).join(', '));
  for (const [k, us] of Object.entries(self).sort((a, b) => b[1] - a[1]).slice(0, 50)) {
    console.log(`  ${ms(us)} ms  ${(100 * us / pageUs).toFixed(1).padStart(5)} %  ${k}`);
  }
  await cdp.send('Profiler.disable');

  // The timeline: every task of the page's main thread between two frames.
  await p2.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'blink', 'gpu', 'cc'] });
  const tFrom = await p2.evaluate(() => performance.now());
  await sleep(seconds * 1000);
  const buf = await p2.tracing.stop();
  const passes = await p2.evaluate((t) => window.hooklinePasses(t), tFrom);
  if (traceOut) fs.writeFileSync(traceOut, Buffer.from(buf));
  const text = Buffer.from(buf).toString();
  const parsed = JSON.parse(text);
  const events = parsed.traceEvents || parsed;
  // The page's main thread: the one that ran its animation frames.
  const seen = {};
  for (const e of events) if (e.name === 'FireAnimationFrame') seen[`${e.pid}/${e.tid}`] = (seen[`${e.pid}/${e.tid}`] || 0) + 1;
  const thread = Object.entries(seen).sort((a, b) => b[1] - a[1])[0][0];
  const onMain = events.filter((e) => `${e.pid}/${e.tid}` === thread && e.ph === 'X');
  const tasks = onMain.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask');
  const sum = (list) => list.reduce((a, e) => a + e.dur, 0) / 1e3;
  const busy = sum(tasks);
  // A commit waits on the compositor and the GPU process (the software
  // rasteriser here): the main thread is blocked, not working.
  const commit = sum(onMain.filter((e) => e.name === 'Commit'));
  const frame = sum(onMain.filter((e) => e.name === 'FireAnimationFrame'));
  const calls = sum(onMain.filter((e) => e.name === 'FunctionCall'));
  const gc = sum(onMain.filter((e) => /^(V8\.GC|MinorGC|MajorGC|V8\.Scavenge)/.test(e.name)));
  const loop = passes.reduce((a, x) => a + x, 0);
  const n = passes.length;
  const per = (x) => (x / n).toFixed(2);
  console.log(`timeline, ${seconds} s, ${n} frames; per frame: main thread tasks ${per(busy)} ms, ` +
    `of which waiting in commits ${per(commit)}, animation frame callbacks ${per(frame)} ` +
    `(the main loop's passes ${per(loop)}), all script calls ${per(calls)}, garbage collection ${per(gc)}`);
  const names = {};
  for (const e of onMain) {
    if (e.dur < 1) continue;
    names[e.name] = (names[e.name] || 0) + e.dur;
  }
  console.log('  ' + Object.entries(names).sort((a, b) => b[1] - a[1]).slice(0, 16)
    .map(([k, v]) => `${k} ${(v / 1e3 / n).toFixed(2)}`).join(', '));
  await b2.close();
  server.kill();
  process.exit(0);
})().catch((e) => { console.error(e); process.exit(1); });
