// The web build played in headless Chromium: level 1's tutorial by script (dumps checked), a
// reload with the saved army and coins, the board against the desktop's golden picture, one merge
// by touch, a damaged store, and the packed data missing. Then the figures: download sizes, start
// to the first interactive frame and frame times (the tutorial, a 20-against-20 fight), each
// beside a bare WebGL 2 page.
// Usage: node browser_test.mjs BUILD_WEB_DIR SOURCE_DIR
import puppeteer from 'puppeteer-core';
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { PNG } from 'pngjs';

const [buildDir, sourceDir] = process.argv.slice(2).map((p) => path.resolve(p));
const GOLDEN = path.join(sourceDir, 'tests/app/desktop/golden/board.png');
const SCRIPTS = path.join(sourceDir, 'tests/web/scripts');
const BARE = path.join(sourceDir, 'tests/web/bare');
// The golden scenes' size, seed and clock (tests/app/desktop/golden_test.cpp).
const VIEW = { width: 270, height: 480, deviceScaleFactor: 1 };
const GAME_QUERY = 'seed=7&ads=none&mute=1&fixedClock=1';
const RUN_TIMEOUT_MS = 180000;
// Measured: the browser's board beside the desktop's picture (same size, seed and clock) has
// 0.05 % of its pixels off by more than 32 levels (SwiftShader against llvmpipe, both drawing the
// software picture), beside the golden too since it was recorded again. The desktop's own check
// lets its picture drift up to 0.4 % from the golden, so a drift it accepts must not fail this
// one: the tolerance is that 0.4 % plus four times the browser's 0.05 %: scenery placed
// elsewhere (9 %), a black or misplaced picture are caught. A browser on a GPU draws the full
// picture (4 samples), about 1 % off: this check is for the headless software run it is made in.
const CHANNEL_TOLERANCE = 32;
const MAX_SHARE_OFF = 0.006;

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok   ${name}`);
  } else {
    failed++;
    console.log(`FAIL ${name} ${detail}`);
  }
}

// ---- a loopback server: the build, the test scripts, the bare pages; /broken/ hides the data.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.txt': 'text/plain', '.json': 'application/json' };
function serve(request, answer) {
  const url = new URL(request.url, 'http://local');
  let name = decodeURIComponent(url.pathname);
  let root = buildDir;
  if (name.startsWith('/web-tests/')) { root = SCRIPTS; name = name.slice('/web-tests'.length); }
  else if (name.startsWith('/bare/')) { root = BARE; name = name.slice('/bare'.length); }
  else if (name.startsWith('/broken/')) {
    name = name.slice('/broken'.length);
    if (name.endsWith('.data')) { answer.writeHead(404); answer.end(); return; }
  }
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(root)) { answer.writeHead(403); answer.end(); return; }
  fs.readFile(file, (error, bytes) => {
    if (error) { answer.writeHead(404); answer.end(); return; }
    answer.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
      'cache-control': 'no-store' });
    answer.end(bytes);
  });
}
const server = http.createServer(serve).listen(0, '127.0.0.1');
await new Promise((resolve) => server.on('listening', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mf-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--enable-unsafe-swiftshader', `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true, args, protocolTimeout: RUN_TIMEOUT_MS,
  // Its crash reporter's folder goes under HOME: the scratch profile, not the user's own.
  env: { ...process.env, HOME: profile } });

// One run of the game page: resolves once "quit cleanly" (or a failure) shows on the console.
async function play(context, query, { onLine, view = VIEW, base = '' } = {}) {
  const page = await context.newPage();
  await page.setViewport(view);
  const run = { page, lines: [], dumps: {}, quit: false, ended: null };
  let finish;
  const done = new Promise((resolve) => { finish = resolve; });
  page.on('console', (message) => {
    const text = message.text();
    run.lines.push(text);
    const dump = /^dump (\S+) (\{.*\})$/.exec(text);
    if (dump) run.dumps[dump[1]] = JSON.parse(dump[2]);
    if (/mergeforge quit cleanly after \d+ frames/.test(text)) run.quit = true;
    if (onLine) onLine(text, run);
    if (/mergeforge page: the game ended with status (-?\d+)/.test(text)) {
      run.ended = Number(RegExp.$1);
      finish();
    }
  });
  page.on('pageerror', (error) => { run.lines.push('pageerror ' + error.message); });
  await page.goto(`${origin}${base}/mergeforge.html?${query}`);
  const timer = setTimeout(finish, RUN_TIMEOUT_MS);
  await done;
  clearTimeout(timer);
  return run;
}

// The merge of two level-0 units: one unit fewer, and one of level 1 where there was none.
function mergedOne(before, after) {
  return Boolean(before && after) && players(after).length === players(before).length - 1 &&
    !before.units.some((u) => !u.enemy && u.level === 1) &&
    after.units.some((u) => !u.enemy && u.level === 1);
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { frames: sorted.length, p50: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1] };
}

function players(dump) {
  return dump.units.filter((u) => !u.enemy).map((u) => `${u.type}:${u.level}@${u.x},${u.z}`).sort();
}

function comparePictures(expectedFile, actualBytes) {
  const a = PNG.sync.read(fs.readFileSync(expectedFile));
  const b = PNG.sync.read(actualBytes);
  if (a.width !== b.width || a.height !== b.height) return { sameSize: false, share: 1 };
  let off = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    for (let c = 0; c < 3; c++) {
      if (Math.abs(a.data[i + c] - b.data[i + c]) > CHANNEL_TOLERANCE) { off++; break; }
    }
  }
  return { sameSize: true, share: off / (a.width * a.height) };
}

const figures = {};
try {
  // ---- the tutorial, then a reload of the same profile
  const player = await browser.createBrowserContext();
  const tutorial = await play(player, `script=web-tests/tutorial.txt&${GAME_QUERY}`);
  check('tutorial: the run quits cleanly', tutorial.quit && tutorial.ended === 0,
    tutorial.lines.slice(-5).join(' | '));
  const start = tutorial.dumps['board.json'];
  const merged = tutorial.dumps['merged.json'];
  const level1 = tutorial.dumps['level1.json'];
  const after = tutorial.dumps['after.json'];
  check('tutorial: every dump reached the console', start && merged && level1 && after);
  if (start && merged && level1 && after) {
    check('tutorial: two bought units cost 500 of 1000 coins', start.coin === 500 && players(start).length === 3,
      JSON.stringify(start));
    check('tutorial: the drag merged two of them into one of level 1', mergedOne(start, merged),
      JSON.stringify(merged.units));
    check('tutorial: level 1 ends won (End, the popup, no enemy left)', level1.stage === 'End' &&
      level1.open.includes('endGamePopup') && !level1.units.some((u) => u.enemy && u.hp > 0) &&
      level1.units.some((u) => !u.enemy), JSON.stringify(level1));
    check('tutorial: the win is paid', after.coin > 500, `coin ${after.coin}`);
  }
  const board = await tutorial.page.evaluate(() => Array.from(FS.readFile('/board.png')));
  const picture = comparePictures(GOLDEN, Buffer.from(board));
  figures.boardShareOff = picture.share;
  check(`board: within ${MAX_SHARE_OFF * 100} % of the desktop golden (${(picture.share * 100).toFixed(2)} % off)`,
    picture.sameSize && picture.share <= MAX_SHARE_OFF);
  fs.writeFileSync(path.join(buildDir, 'test-board.png'), Buffer.from(board));
  figures.saveWindows = await tutorial.page.evaluate(() => window.mfPersistence.windows);
  check('saves: each commit reached IndexedDB', figures.saveWindows.length > 0 &&
    (await tutorial.page.evaluate(() => window.mfPersistence.failures)) === 0);
  figures.tutorialFrameMs = summary(await tutorial.page.evaluate(() => window.mfFrameMs));
  const dragLine = tutorial.lines.find((l) => l.includes('script drag from cell (-2, 3)'));
  await tutorial.page.close();

  const reload = await play(player, `script=web-tests/reload.txt&${GAME_QUERY}`);
  const again = reload.dumps['reload.json'];
  check('reload: the run quits cleanly', reload.quit, reload.lines.slice(-5).join(' | '));
  if (again && after) {
    check('reload: the saved coins', again.coin === after.coin, `${again.coin} != ${after.coin}`);
    check('reload: the saved army', JSON.stringify(players(again)) === JSON.stringify(players(after)),
      `${players(again)} != ${players(after)}`);
    check('reload: the next level', again.level === after.level, `${again.level} != ${after.level}`);
  }
  await reload.page.close();
  await player.close();

  // ---- one merge by touch, at the screen points the scripted drag used
  const points = /at \(([\d.]+), ([\d.]+)\) to cell \(0, 3\) at \(([\d.]+), ([\d.]+)\) of the (\d+)x(\d+) screen/.exec(dragLine || '');
  check('touch: the scripted drag told its screen points', points !== null, dragLine);
  if (points) {
    const [fx, fy, tx, ty, , h] = points.slice(1).map(Number);
    const from = { x: fx, y: h - fy };
    const to = { x: tx, y: h - ty };
    const finger = await browser.createBrowserContext();
    let dragged = null;
    const touch = await play(finger, `script=web-tests/touch.txt&${GAME_QUERY}`, {
      view: { ...VIEW, hasTouch: true, isMobile: true },
      onLine: (text, run) => {
        if (!text.startsWith('dump before.json ')) return;
        dragged = (async () => {
          const cdp = await run.page.createCDPSession();
          const send = (type, p) => cdp.send('Input.dispatchTouchEvent',
            { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
          await send('touchStart', from);
          for (let i = 1; i <= 10; i++) {
            await send('touchMove', { x: from.x + (to.x - from.x) * i / 10, y: from.y + (to.y - from.y) * i / 10 });
            await new Promise((r) => setTimeout(r, 50));
          }
          await send('touchEnd');
        })();
      } });
    if (dragged) await dragged;
    const before = touch.dumps['before.json'];
    const afterTouch = touch.dumps['merged.json'];
    check('touch: the run quits cleanly', touch.quit, touch.lines.slice(-5).join(' | '));
    check('touch: the finger merged two units into one of level 1', mergedOne(before, afterTouch),
      JSON.stringify(afterTouch && afterTouch.units));
    await touch.page.close();
    await finger.close();
  }

  // ---- a damaged store: a record whose bytes were changed, then a file that is no database
  const damaged = await browser.createBrowserContext();
  const first = await play(damaged, `script=web-tests/quit.txt&${GAME_QUERY}`);
  const changed = await first.page.evaluate(() => new Promise((resolve) => {
    // The longest run of Base64 in the file is an enciphered record: one letter of it changed.
    const bytes = FS.readFile('/mergeforge/prefs.sqlite3');
    const text = Array.from(bytes, (b) => String.fromCharCode(b)).join('');
    let best = null;
    for (const m of text.matchAll(/[A-Za-z0-9+\/]{40,}={0,2}/g)) if (!best || m[0].length > best[0].length) best = m;
    if (!best) { resolve(false); return; }
    const at = best.index + Math.floor(best[0].length / 2);
    bytes[at] = bytes[at] === 65 ? 66 : 65;
    FS.writeFile('/mergeforge/prefs.sqlite3', bytes);
    FS.syncfs(false, () => resolve(true));
  }));
  check('damaged record: a record was found to damage', changed);
  await first.page.close();
  const tampered = await play(damaged, `script=web-tests/quit.txt&${GAME_QUERY}`);
  const freshRecord = tampered.dumps['fresh.json'];
  check('damaged record: the run quits cleanly', tampered.quit, tampered.lines.slice(-5).join(' | '));
  check('damaged record: logged, and a fresh game is played',
    tampered.lines.some((l) => /\[(error|warning)\]/.test(l)) && freshRecord && freshRecord.coin === 1000 &&
    freshRecord.level === 1, JSON.stringify(freshRecord));
  await tampered.page.evaluate(() => new Promise((resolve) => {
    FS.writeFile('/mergeforge/prefs.sqlite3', 'this is no database, only damage '.repeat(200));
    FS.syncfs(false, resolve);
  }));
  await tampered.page.close();
  const broken = await play(damaged, `script=web-tests/quit.txt&${GAME_QUERY}`);
  check('damaged store: the run quits cleanly', broken.quit, broken.lines.slice(-5).join(' | '));
  check('damaged store: the damage is logged', broken.lines.some((l) => l.includes('[error]') && l.includes('prefs.sqlite3')),
    broken.lines.filter((l) => l.includes('[error]')).join(' | '));
  await broken.page.close();
  await damaged.close();

  // ---- the packed data missing: a message on the page
  const missing = await browser.createBrowserContext();
  const page = await missing.newPage();
  await page.goto(`${origin}/broken/mergeforge.html`);
  await page.waitForFunction(() => document.getElementById('problems').textContent.length > 0, { timeout: 30000 })
    .catch(() => {});
  const shown = await page.evaluate(() => document.getElementById('problems').textContent);
  check('missing data: the page says so', /mergeforge\.data/.test(shown), JSON.stringify(shown));
  await missing.close();

  // ---- figures
  let raw = 0;
  let packed = 0;
  for (const name of ['mergeforge.wasm', 'mergeforge.js', 'mergeforge.data', 'mergeforge.html']) {
    const bytes = fs.readFileSync(path.join(buildDir, name));
    raw += bytes.length;
    packed += zlib.gzipSync(bytes, { level: 9 }).length;
    figures[name] = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  figures.download = { raw, gzip: packed };
  const timing = await browser.createBrowserContext();
  const starts = { game: [], bare: [] };
  for (let i = 0; i < 3; i++) {
    const bare = await timing.newPage();
    await bare.setViewport(VIEW);
    await bare.goto(`${origin}/bare/clear_once.html`);
    await bare.waitForFunction(() => window.mfClearedAt !== undefined, { timeout: 30000 });
    starts.bare.push(await bare.evaluate(() => window.mfClearedAt));
    await bare.close();
    const game = await play(timing, `script=web-tests/reload.txt&${GAME_QUERY.replace('&fixedClock=1', '')}`);
    starts.game.push(await game.page.evaluate(() => window.mfInteractiveAt));
    await game.page.close();
  }
  figures.startMs = starts;
  const loop = await timing.newPage();
  await loop.setViewport(VIEW);
  await loop.goto(`${origin}/bare/clear_loop.html`);
  await new Promise((resolve) => setTimeout(resolve, 5000));
  figures.bareFrameMs = summary(await loop.evaluate(() => window.mfFrameMs));
  await loop.close();
  // A 20-against-20 fight (bench/web/fight_frames.cpp) beside the bare loop, both 540 x 960.
  const FIGHT_VIEW = { width: 540, height: 960, deviceScaleFactor: 1 };
  const fight = await timing.newPage();
  await fight.setViewport(FIGHT_VIEW);
  const fightLine = new Promise((resolve) => {
    fight.on('console', (m) => { if (m.text().startsWith('fight frames ')) resolve(m.text()); });
    setTimeout(() => resolve(''), RUN_TIMEOUT_MS);
  });
  await fight.goto(`${origin}/mergeforge_fight.html`);
  const fightText = await fightLine;
  const fightMs = /\[(.*)\]/.exec(fightText);
  check('fight: 240 frames of 20 against 20 were timed', fightMs !== null, fightText.slice(0, 200));
  if (fightMs) figures.fight20v20FrameMs = summary(fightMs[1].split(', ').map(Number));
  await fight.close();
  const bigLoop = await timing.newPage();
  await bigLoop.setViewport(FIGHT_VIEW);
  await bigLoop.goto(`${origin}/bare/clear_loop.html`);
  await new Promise((resolve) => setTimeout(resolve, 5000));
  figures.bareFrameMs540x960 = summary(await bigLoop.evaluate(() => window.mfFrameMs));
  await bigLoop.close();
  await timing.close();
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log('figures ' + JSON.stringify(figures));
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
