// Drives the game's page in Debian's headless Chromium as a phone would:
//   node page_test.js PAGE_DIR [SHOTS_DIR]
// The page is served on 127.0.0.1 (web/serve.py, a free port); the browser's
// traffic is held to loopback. Taps + Bot on both teams and PLAY, drags the move stick, throws
// with the aim stick, buys skins in rounds that each close the tab at once, reloads and
// finds the gold and the skin, then starts once more with the server gone
// (the service worker's copy) and reaches the menu. Every check reads the
// game's own state: its dump lines, which the page exposes.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { launchChromium, servePage, pageUrl: urlOf } = require('./chromium');

const pageDir = process.argv[2];
const shots = process.argv[3] || '';
let base = '';
let server = null;
const phone = { width: 915, height: 412 };
const dumpArgs = ['--dump', '/dump.jsonl', '--dump-every', '0.2'];
// The purchase rounds see a purchase within a few frames of it, and close.
const quickDumps = ['--dump', '/dump.jsonl', '--dump-every', '0.05'];

function fail(message) {
  console.error('page test: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}
process.on('exit', () => { if (server && server.exitCode === null && server.signalCode === null) server.kill(); });
function check(ok, message) {
  if (!ok) fail(message);
  console.log('ok: ' + message);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function pageUrl(args) {
  return urlOf(base, args);
}

async function launch() {
  try {
    return await launchChromium(puppeteer, 120000);
  } catch (e) {
    fail(e.message);
  }
}

async function open(browser, args, log) {
  const page = await browser.newPage();
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  page.on('request', (r) => {
    const u = new URL(r.url());
    if (!['data:', 'blob:'].includes(u.protocol) && u.hostname !== '127.0.0.1') {
      log.push('refused: ' + r.url());
    }
  });
  await page.emulate({ viewport: { ...phone, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
                                   isLandscape: true },
                       userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 ' +
                                  '(KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36' });
  // The page asks for the whole screen at the first touch. Headless
  // Chromium's emulated phone sits in a window of another size, and once it
  // has gone full screen (or back) its touches outside a stale part of that
  // window come as ones the page may not cancel, their moves late and thinned:
  // the aim stick, at the right edge, took where a thumb landed but not its
  // moves. A phone's window is its screen; here the request is refused.
  await page.evaluateOnNewDocument(() => {
    Element.prototype.requestFullscreen = () => Promise.reject(new Error('not in this test'));
  });
  await page.goto(pageUrl(args), { waitUntil: 'load' });
  return page;
}

const state = (page) => page.evaluate(() => window.hooklineState());

async function waitFor(page, what, test, seconds, everyMs = 150) {
  const until = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < until) {
    last = await state(page);
    if (last && test(last)) return last;
    const code = await page.evaluate(() => window.hooklineExitCode);
    if (code !== undefined && code !== 0) break;
    await sleep(everyMs);
  }
  const line = await page.evaluate(() => document.getElementById('line').textContent);
  fail(`${what}: not seen in ${seconds} s (page says "${line}"; t=${last && last.t}, scene ${last && last.scene})`);
}

const object = (s, name) => s.objects.find((o) => o.name === name);
const component = (o, type) => o && o.components.find((c) => c.type === type);
// Where each bot stands, by name.
const botPlaces = (s) => new Map(s.objects.filter((o) => component(o, 'AiController'))
  .map((o) => [o.name, o.position]));
// How far the bot that walked most has come since `from`: one that its
// agent steers along a path on the nav mesh, not one a hook drags.
function botsWalked(from, s) {
  let most = 0;
  for (const o of s.objects) {
    const ai = component(o, 'AiController'), agent = component(o, 'NavMeshAgent');
    const q = from.get(o.name);
    if (!ai || !agent || !q || ai.YouInHook || ai.Dead || !agent.isOnNavMesh || !agent.hasPath) continue;
    most = Math.max(most, Math.hypot(o.position[0] - q[0], o.position[2] - q[2]));
  }
  return most;
}

// The centre of a canvas rect ([[x0,y0],[x1,y1]], origin bottom left) in the
// page's CSS pixels: the canvas fits the 1280x720 reference into the page.
function centre(s, name) {
  const rect = component(object(s, name), 'RectTransform');
  if (!rect) fail(`no ${name} on screen`);
  const scale = Math.min(phone.width / 1280, phone.height / 720);
  const [[x0, y0], [x1, y1]] = rect.rect;
  return { x: ((x0 + x1) / 2) * scale, y: phone.height - ((y0 + y1) / 2) * scale };
}

async function tap(page, s, name, settleMs = 250) {
  const p = centre(s, name);
  await page.touchscreen.tap(p.x, p.y);
  await sleep(settleMs);
}

const menuReady = (x) => x.scene === 0 && object(x, 'PlayGameBots');
const skins = ['HookSkin1', 'HookSkin2', 'HookSkin3', 'ChainSkin1', 'ChainSkin2', 'ChainSkin3'];
function owned(s, name) {
  const o = object(s, name);
  const c = o && o.components.find((x) => x.type === 'ButtonHookScript' || x.type === 'ButtonCheinScript');
  return Boolean(c && c.Active === 1);
}

// The page's saves gone (its IndexedDB copy and its localStorage journal),
// with no tab of it open; the service worker's copy of the page stays.
async function clearSaves(browser) {
  const blank = await browser.newPage();
  const cdp = await blank.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin',
                 { origin: new URL(base).origin, storageTypes: 'indexeddb,local_storage' });
  await cdp.detach();
  await blank.close();
}

// One thumb: down, moved in steps, held, lifted; sent as the browser's own
// touch events, with one touch identifier for the thumb.
async function drag(page, from, dx, dy, holdMs) {
  const cdp = await page.createCDPSession();
  const at = (x, y) => [{ x: Math.round(x), y: Math.round(y), id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(from.x, from.y) });
  for (let i = 1; i <= 6; i++) {
    await sleep(30);
    await cdp.send('Input.dispatchTouchEvent',
                   { type: 'touchMove', touchPoints: at(from.x + (dx * i) / 6, from.y + (dy * i) / 6) });
  }
  await sleep(holdMs);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

async function shot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, name) });
}

async function serve() {
  ({ server, base } = await servePage(pageDir, { stdio: ['ignore', 'ignore', 'inherit'] }));
  if (!base) fail('the page server did not start');
}

async function stopServer() {
  if (!server || server.exitCode !== null || server.signalCode !== null) return;
  const gone = new Promise((r) => server.once('exit', r));
  server.kill();
  await gone;
}

async function main() {
  if (!pageDir || !fs.existsSync(path.join(pageDir, 'index.html'))) fail(`no page in "${pageDir}"`);
  await serve();
  const log = [];
  const browser = await launch();
  try {
    // A purchase survives closing the tab the moment it is seen, every time:
    // rounds of open, buy, close, each open finding the round before it.
    // Once all six skins are bought the saves are cleared and they are
    // bought again.
    let page = null;
    let s = null;
    let expected = null;
    const rounds = 10;
    for (let round = 0; round <= rounds; round++) {
      page = await open(browser, quickDumps, log);
      s = await waitFor(page, 'the menu', menuReady, 60, 50);
      if (expected) {
        check(s.prefs.Gold === expected.gold,
              `round ${round}: the gold survived closing the tab (${s.prefs.Gold})`);
        const missing = expected.owned.filter((name) => !owned(s, name));
        check(missing.length === 0, `round ${round}: the bought skins survived closing the tab` +
                                    (missing.length ? ` (not owned: ${missing.join(', ')})` : ''));
      }
      if (round === rounds) break;
      const skin = skins[round % skins.length];
      if (round % skins.length === 0) {
        if (round > 0) {
          await page.close();
          await clearSaves(browser);
          page = await open(browser, quickDumps, log);
          s = await waitFor(page, 'the menu after clearing the saves', menuReady, 60);
          check(!skins.some((name) => owned(s, name)), 'clearing the saves leaves no skin bought');
        }
        await page.keyboard.press('KeyM');
        s = await waitFor(page, 'gold from the cheat key', (x) => (x.prefs.Gold || 0) >= 100000, 10);
      }
      await tap(page, s, 'OpenShop');
      s = await waitFor(page, 'the shop open', (x) => object(x, 'ShopPanel').active, 10, 50);
      if (round === 0) await shot(page, 'shop-915x412.png');
      const goldBefore = s.prefs.Gold;
      await tap(page, s, skin, 0);
      s = await waitFor(page, `${skin} bought`, (x) => owned(x, skin), 10, 10);
      if (!(s.prefs.Gold < goldBefore)) fail(`${skin} cost no gold (${goldBefore} -> ${s.prefs.Gold})`);
      expected = { gold: s.prefs.Gold, owned: skins.slice(round - (round % skins.length), round + 1) };
      await page.close();
    }

    // A damaged journal, even one claiming to be newer, is ignored and the
    // stored copy kept (both set from another page of the origin, the game
    // closed); a journal the browser has no room for is said on the page.
    await page.close();
    const other = await browser.newPage();
    await other.goto(base + 'manifest.webmanifest');
    // First a stored copy the page cannot read: saves are off, said on the
    // page, and nothing is written over it (the real one is kept aside).
    await other.evaluate(() => new Promise((resolve, reject) => {
      const req = indexedDB.open('hookline', 1);
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction('data', 'readwrite');
        const store = tx.objectStore('data');
        store.get('folder').onsuccess = (e) => {
          store.put(e.target.result, 'kept');
          store.put({ generation: 'damaged' }, 'folder');
        };
        tx.oncomplete = () => { req.result.close(); resolve(); };
      };
    }));
    const journal = await other.evaluate(() => localStorage.getItem('hookline-journal'));
    page = await open(browser, dumpArgs, log);
    s = await waitFor(page, 'the menu over an unreadable stored copy', menuReady, 60);
    const off = await page.evaluate(() => document.getElementById('warn').textContent);
    check(/^Saves are off in this tab/.test(off), `an unreadable stored copy is said on the page ("${off}")`);
    await page.keyboard.press('KeyM');
    await waitFor(page, 'gold from the cheat key', (x) => (x.prefs.Gold || 0) >= 100000, 10);
    await sleep(1500);
    await page.close();
    const untouched = await other.evaluate((journal) => new Promise((resolve, reject) => {
      const req = indexedDB.open('hookline', 1);
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction('data', 'readwrite');
        const store = tx.objectStore('data');
        let left = null;
        store.get('folder').onsuccess = (e) => { left = e.target.result; };
        store.get('kept').onsuccess = (e) => { store.put(e.target.result, 'folder'); store.delete('kept'); };
        tx.oncomplete = () => {
          req.result.close();
          resolve(left && left.generation === 'damaged' && localStorage.getItem('hookline-journal') === journal);
        };
      };
    }), journal);
    check(untouched, 'nothing is written over a stored copy the page cannot read');
    await other.evaluate(() => localStorage.setItem('hookline-journal', 'hookline-journal 1 999999 0 2\n{}'));
    await other.close();
    page = await open(browser, dumpArgs, log);
    s = await waitFor(page, 'the menu past a damaged journal', menuReady, 60);
    check(s.prefs.Gold === expected.gold && expected.owned.every((name) => owned(s, name)),
          'a damaged journal is ignored and the stored copy kept');
    check(log.some((l) => /save journal is damaged/.test(l)), 'the damaged journal is said in the console');
    await tap(page, s, 'OpenShop');
    s = await waitFor(page, 'the shop open', (x) => object(x, 'ShopPanel').active, 10);
    // The origin's room taken, to within a kilobyte.
    await page.evaluate(() => {
      for (let size = 1 << 23, i = 0; size >= 1024;) {
        try { localStorage.setItem(`filler-${i}`, 'x'.repeat(size)); i++; } catch (e) { size >>= 1; }
      }
    });
    const spare = skins.find((name) => !owned(s, name));
    await tap(page, s, spare);
    s = await waitFor(page, `${spare} bought`, (x) => owned(x, spare), 10);
    const warning = await page.evaluate(() => document.getElementById('warn').textContent);
    check(/may be lost if this tab closes now/.test(warning), `a journal with no room is said on the page ("${warning}")`);
    await shot(page, 'save-warning-915x412.png');
    await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('filler-'))
      .forEach((k) => localStorage.removeItem(k)));
    await tap(page, s, 'ShopClose');
    s = await waitFor(page, 'the shop closed', (x) => !object(x, 'ShopPanel').active, 10);

    // A second tab of the game is refused while this one runs.
    const second = await open(browser, [], log);
    await sleep(1500);
    const refusal = await second.evaluate(() => document.getElementById('line').textContent);
    check(/already open in another tab/.test(refusal), `a second tab is refused ("${refusal}")`);
    await second.close();

    // A match: one bot a side, then PLAY.
    await shot(page, 'menu-915x412.png');
    await tap(page, s, 'RedAdd');
    await tap(page, s, 'BlueAdd');
    s = await waitFor(page, 'a bot on each team', (x) => x.prefs.RedTeamCount >= 1 && x.prefs.BlueTeamCount >= 1, 10);
    await tap(page, s, 'PlayGameBots');
    s = await waitFor(page, 'the match', (x) => x.scene === 1 && object(x, 'Player'), 60);
    // Past the 3-2-1 countdown, when the player may move (the dump's clock
    // runs from the page's start, not the match's).
    s = await waitFor(page, 'the countdown over', (x) => x.scene === 1 &&
                      component(object(x, 'GameController'), 'GameController')?.Stay === 0, 30);
    const before = object(s, 'Player').position;
    const botsBefore = botPlaces(s);
    check(botsBefore.size >= 2, `${botsBefore.size} bots in the match`);
    // Move: a thumb on the left half, dragged right and held.
    await drag(page, { x: phone.width * 0.2, y: phone.height * 0.6 }, 70, 0, 1200);
    s = await state(page);
    const after = object(s, 'Player').position;
    const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
    check(moved > 0.5, `the player moved ${moved.toFixed(2)} m`);
    await shot(page, 'match-915x412.png');
    // Throw: the aim stick pulled and let go.
    const aim = centre(s, 'Joystick_2');
    const startT = s.t;
    // From the stick's centre, as a player's thumb: only its moves aim.
    await drag(page, aim, 30, -22, 400);
    s = await waitFor(page, 'the hook thrown', (x) => {
      const shoot = x.objects.find((o) => o.parent === 'Player' && component(o, 'ShootHook'));
      const c = component(shoot, 'ShootHook');
      return c && (c.hookLeaderObject !== null || c.shootTime > startT);
    }, 5);
    check(true, 'the player threw the hook');
    // The bots find their way on the nav mesh; a page built without it
    // (the escape hatch of scripts/web.sh) has them stand still.
    if (process.env.HOOKLINE_WEB_WITHOUT_NAV === '1') {
      console.log('skipped: the bots moving (the page was built without navigation)');
    } else {
      s = await waitFor(page, 'a bot walking on the nav mesh', (x) => x.scene === 1 && botsWalked(botsBefore, x) > 1, 15);
      check(true, `a bot walked ${botsWalked(botsBefore, s).toFixed(2)} m along its path`);
    }

    // A reload finds the stored gold and the bought skin.
    const stored = s.prefs.Gold;
    await page.reload({ waitUntil: 'load' });
    s = await waitFor(page, 'the menu after a reload', (x) => x.scene === 0 && object(x, 'PlayGameBots'), 60);
    check(s.prefs.Gold === stored, `the reload shows the stored gold (${s.prefs.Gold})`);
    check(component(object(s, 'HookSkin1'), 'ButtonHookScript').Active === 1, 'the reload shows the bought skin');
    const worker = await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    check(worker, 'the service worker is installed');
    await page.close();

    // No server at all now: the page starts from the worker's copy.
    await stopServer();
    page = await open(browser, dumpArgs, log);
    await waitFor(page, 'the menu with the network cut', (x) => x.scene === 0 && object(x, 'PlayGameBots'), 60);
    check(true, 'the menu starts with no network');
    const refused = log.filter((l) => l.startsWith('refused: '));
    check(refused.length === 0, 'the page asked for nothing beyond loopback' + (refused.length ? ': ' + refused.join(', ') : ''));
  } catch (e) {
    console.error(log.slice(-30).join('\n'));
    fail(e.stack || String(e));
  } finally {
    await stopServer();
    // A browser that does not close within a few seconds is ended.
    await Promise.race([browser.close(), sleep(5000)]);
    const proc = browser.process();
    if (proc && proc.exitCode === null) proc.kill('SIGKILL');
  }
  console.log('page test: all passed');
  process.exit(0);
}

main().catch(() => process.exit(1));
