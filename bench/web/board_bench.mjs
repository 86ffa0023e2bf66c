// The app's board against its yardsticks, the plain page that draws the same
// board with no script and the plain script page that builds it with a small
// script (plain_board.mjs), in Debian's Chromium through playwright-core, for
// stored boards of several sizes. The app starts from the values its own run
// on the board stored, with the board's first screen that snapshot.js paints
// before the program (--first-screen 0: from the board alone, as before the
// app kept one). All pages get the
// same measuring script, injected before anything of theirs runs, and are
// timed from navigation (performance.now()):
//   - first paint, first contentful paint: the page's paint entries;
//   - board painted, pictures on screen: see probe() below;
//   - interactive (the board of 200 only, so that no tap and no save of the
//     tracked list weighs on the other figures): the app, when a tap on the
//     first board panel's + changes its quantity; the plain page, which has
//     nothing to tap, when its main thread runs a task posted from its load
//     event. Also the bare page: the site's .wasm fetched, compiled and
//     instantiated, nothing else.
// Each visit starts in a fresh phone-sized context (empty cache and storage)
// that first opens a blank page of the site (where the app's board is
// stored); then the first visit, and the repeat visit: the same page opened
// again in the same context (the app's service worker installed, its cache
// filled). At normal CPU speed and with the CPU slowed 4x (DevTools'
// throttling, from the blank page on). Medians of the runs, with their spread.
//   node bench/web/board_bench.mjs [--site DIR] [--runs N] [--sizes 200,1000,10000] [--cap MS] [--first-screen 0|1] [--json FILE]
import { rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { serve } from '../../scripts/serve.mjs';
import { launchChromium } from '../../tests/browser/chromium.mjs';
import { SEED_PAGE, seedBoard } from './boards.mjs';
import { JSON_OUT, SITE, barePage, median, option, phoneContext, spread, stageSite, table } from './common.mjs';
import { BOARD_LIST, BOARD_PANELS, CHUNK, plainBoard } from './plain_board.mjs';

const RUNS = Math.max(1, Number(option('runs', 5)));
const SIZES = option('sizes', '200,1000,10000').split(',').map(Number);
const SPEEDS = [{ name: 'normal CPU speed', rate: 1 }, { name: 'CPU slowed 4x', rate: 4 }];
const VISITS = ['first', 'repeat'];
const TIMEOUT_MS = 180000;  // per visit
const INTERACTIVE_SIZE = 200;  // the interactive target's board
const BARE_PAGE = 'bench-bare.html';
// A size whose app context (first and repeat visit) took longer than this at
// a speed in the first run is not measured again at that speed, so that a
// whole run stays near 10 minutes (--cap 0: every run).
const CAP_MS = Number(option('cap', 30000));
const FIRST_SCREEN = option('first-screen', '1') !== '0';
const KINDS = ['app', 'plain', 'script'];

// ---- in-page measures (runs before the page's own scripts, the same on both pages) ----
// Board painted: the start of the first animation frame after a check that
// found the board shown, that is: the board list (BOARD_LIST) is laid out;
// every child of it with class "panel" or "card" that is laid out and
// intersects the board's visible part (its scroller's box within the
// viewport) is whole (followed by a sibling, or the document parsed) and has
// non-empty text, and there is at least one; and one of them reaches the
// visible part's bottom edge, or the list holds all n board panels (the
// board ends above it). Pictures on screen: the same, for the first check
// that found the board shown and every shown img with a picture that
// intersects the viewport (outside the board list, or inside one of its
// children in the visible part) complete with naturalWidth > 0. The checks
// run at the start of every animation frame (this script's frame callback
// comes first) and after each of the page's own frame callbacks, where the
// app writes; the frame a check was met in has been painted when the next
// frame starts.
function probe({ app, list: LIST, panels: PANELS, chunk: CHUNK, n, interactive }) {
  const raf = window.requestAnimationFrame.bind(window);
  const now = () => performance.now();
  const p = (window.__probe = { boardAt: null, picturesAt: null, interactiveAt: null, loadAt: null, taps: 0 });
  let finish;
  p.finished = new Promise((resolve) => (finish = resolve));
  let frame = 0;
  let boardFrame = null;
  let picturesFrame = null;

  const shown = (el) => el.getClientRects().length > 0;
  const meets = (r, top, bottom) => r.width > 0 && r.height > 0 && r.bottom > top && r.top < bottom && r.right > 0 && r.left < innerWidth;

  // The board list and its children on screen, or null while the board is not shown.
  // The list seen: the app draws into #app unseen while its first screen lies over it.
  function boardOnScreen() {
    const list = [...document.querySelectorAll(LIST)].find((l) => shown(l) && l.checkVisibility({ visibilityProperty: true }));
    if (!list) return null;
    let scroller = list.parentElement;
    while (scroller && !/auto|scroll/.test(getComputedStyle(scroller).overflowY)) scroller = scroller.parentElement;
    const box = scroller ? scroller.getBoundingClientRect() : { top: 0, bottom: innerHeight };
    const top = Math.max(0, box.top), bottom = Math.min(innerHeight, box.bottom);
    const onScreen = [];
    let items = 0, filled = false, panels = 0;
    const parsed = document.readyState !== 'loading';
    // The list's children in order, a chunk of the app's standing for its
    // items; a chunk off screen is passed over by its own box (reading boxes
    // inside one the browser skips would lay it out).
    function* children() {
      for (let c = list.firstElementChild; c; c = c.nextElementSibling) {
        if (!c.classList.contains(CHUNK)) {
          yield c;
          continue;
        }
        const r = c.getBoundingClientRect();
        if (meets(r, top, bottom)) yield* c.children;
        else if (r.top >= bottom) return;
      }
    }
    // The parser has gone past c: something follows it inside the list.
    const passed = (c) => {
      for (let e = c; e && e !== list; e = e.parentElement) if (e.nextElementSibling) return true;
      return false;
    };
    for (const c of children()) {
      if (c.getAttribute('data-name') === 'panel(Clone)') panels++;
      const r = c.getBoundingClientRect();
      if (r.top >= bottom && filled) break;
      if (!meets(r, top, bottom)) continue;
      onScreen.push(c);
      if (!c.classList.contains('panel') && !c.classList.contains('card')) continue;
      // Whole: the parser has gone past it (the plain page), or the document is parsed.
      if (!c.textContent.trim() || !(parsed || passed(c))) return null;
      items++;
      if (r.bottom >= bottom) filled = true;
    }
    return items && (filled || panels >= n) ? { list, onScreen } : null;
  }

  // Every shown picture intersecting the viewport has loaded.
  function picturesLoaded({ list, onScreen }) {
    const images = [];
    const walk = (el) => {
      for (let c = el.firstElementChild; c; c = c.nextElementSibling) {
        if (c.hidden || c === list) continue;
        if (c.tagName === 'IMG') images.push(c);
        else walk(c);
      }
    };
    walk(document.body);
    for (const c of onScreen) images.push(...c.getElementsByTagName('img'));
    return images.every((img) => !img.getAttribute('src') || !meets(img.getBoundingClientRect(), 0, innerHeight) || (img.complete && img.naturalWidth > 0));
  }

  // The app: the first board panel's quantity, and the text it had at the first tap.
  const quantity = () => {
    const q = document.querySelector(`${PANELS} [data-name="QuantityText"]`);
    return q ? q.textContent : null;
  };
  let tappedText = null;

  function check() {
    if (boardFrame === null || picturesFrame === null) {
      const board = boardOnScreen();
      if (board && boardFrame === null) boardFrame = frame;
      if (board && picturesFrame === null && picturesLoaded(board)) picturesFrame = frame;
    }
    if (app && tappedText !== null && p.interactiveAt === null && quantity() !== tappedText) p.interactiveAt = now();
    if (p.boardAt !== null && p.picturesAt !== null && (!interactive || p.interactiveAt !== null)) finish();
  }

  // Runs until the board and its pictures are painted, so that it adds no frames to a page that has none of its own.
  const loop = () => {
    frame++;
    const t = now();
    if (p.boardAt === null && boardFrame !== null && boardFrame < frame) p.boardAt = t;
    if (p.picturesAt === null && picturesFrame !== null && picturesFrame < frame) p.picturesAt = t;
    check();
    if (p.boardAt === null || p.picturesAt === null) raf(loop);
  };
  raf(loop);
  window.requestAnimationFrame = (cb) =>
    raf((ts) => {
      try {
        cb(ts);
      } finally {
        check();
      }
    });

  window.addEventListener('load', () => {
    p.loadAt = now();
    if (app || !interactive) return;
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      p.interactiveAt = now();
      check();
    };
    channel.port2.postMessage(0);
  });
  // The app: tap the first board panel's + every 10 ms once it is there, until its quantity changes.
  if (app && interactive) {
    const tap = () => {
      if (p.interactiveAt !== null) return;
      const plus = document.querySelector(`${PANELS} [data-name="Plus"]`);
      if (plus) {
        tappedText ??= quantity();
        plus.click();
        p.taps++;
      }
      check();
      setTimeout(tap, 10);
    };
    setTimeout(tap, 10);
  }
}

// ---- one context: the blank page, the first visit, the repeat visit ----
// Waits in Node, never on the page's timers: a page that renders frame after
// frame (the app with 10,000 tracked) may not run its timers for minutes.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function within(ms, promise) {
  let timer;
  const late = new Promise((resolve) => (timer = setTimeout(resolve, ms, false)));
  try {
    return await Promise.race([promise.then(() => true, () => false), late]);
  } finally {
    clearTimeout(timer);
  }
}
const PAINT_WAIT_MS = 3000;  // for the first contentful paint entry, which arrives once its frame is presented

function readProbe() {
  const p = window.__probe;
  const paint = Object.fromEntries(performance.getEntriesByType('paint').map((e) => [e.name, e.startTime]));
  return { firstPaint: paint['first-paint'], firstContentfulPaint: paint['first-contentful-paint'],
    boardAt: p.boardAt, picturesAt: p.picturesAt, interactiveAt: p.interactiveAt, loadAt: p.loadAt, taps: p.taps };
}

async function measured(page, target, kind) {
  await page.goto(target, { waitUntil: 'commit', timeout: TIMEOUT_MS });
  if (kind === 'bare') {
    await page.waitForFunction(() => window.__bare, null, { timeout: TIMEOUT_MS, polling: 20 });
    return { interactiveAt: await page.evaluate(() => window.__bare.at) };
  }
  await page.waitForFunction(() => window.__probe, null, { timeout: TIMEOUT_MS });
  const done = await within(TIMEOUT_MS, page.evaluate(() => window.__probe.finished));
  // Chromium does not always report a first contentful paint (not at all for the app with 10,000 tracked).
  const until = Date.now() + PAINT_WAIT_MS;
  let r = await page.evaluate(readProbe);
  while (r.firstContentfulPaint === undefined && Date.now() < until) {
    await sleep(100);
    r = await page.evaluate(readProbe);
  }
  if (!done) process.stderr.write(`${kind} ${target}: not all measured after ${TIMEOUT_MS / 1000} s: ${JSON.stringify(r)}\n`);
  return r;
}

async function visit(browser, { url, dir, kind, n, rate, pages }) {
  const started = Date.now();
  const context = await phoneContext(browser);
  const errors = [];
  try {
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    let storage = null;
    if (kind === 'app') {
      const seed = FIRST_SCREEN ? { entries: pages.stored, name: `${n}-stored` } : {};
      storage = await seedBoard(page, { url, dir, n, ...seed });
    } else await page.goto(url + SEED_PAGE.file);
    if (kind !== 'bare') await page.addInitScript(probe, { app: kind === 'app', list: BOARD_LIST, panels: BOARD_PANELS, chunk: CHUNK, n, interactive: n === INTERACTIVE_SIZE });
    if (rate !== 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate });
    const target = { app: url, plain: url + pages?.file, script: url + pages?.scriptFile, bare: url + BARE_PAGE }[kind];
    const first = await measured(page, target, kind);
    // The service worker the app registered has installed (its cache filled) before the repeat visit.
    if (kind === 'app') await within(TIMEOUT_MS, page.evaluate(() => navigator.serviceWorker.ready.then(() => true)));
    await page.waitForTimeout(500);
    const repeat = await measured(page, target, kind);
    if (errors.length) throw new Error(`${kind} ${n}: page errors: ${errors.join('; ')}`);
    return { kind, n, rate, storage, first, repeat, wallMs: Date.now() - started };
  } finally {
    await context.close();
  }
}

// ---- the whole run ----
async function main() {
  statSync(path.join(SITE, 'index.html'));
  const dir = stageSite({ [SEED_PAGE.file]: SEED_PAGE.html, [BARE_PAGE]: barePage() });
  const server = await serve(dir);
  const browser = await launchChromium();
  const results = { site: SITE, runs: RUNS, firstScreen: FIRST_SCREEN, chromium: browser.version(), plain: {}, visits: [] };
  const started = Date.now();
  try {
    for (const n of SIZES) results.plain[n] = await plainBoard(browser, { url: server.url, dir, n });
    process.stderr.write(`plain pages made in ${((Date.now() - started) / 1000).toFixed(0)} s\n`);
    const capped = new Set();
    for (let run = 0; run < RUNS; run++) {
      for (const { rate } of SPEEDS) {
        results.visits.push(await visit(browser, { url: server.url, dir, kind: 'bare', rate }));
        for (const n of SIZES) {
          if (capped.has(`${n}@${rate}`)) continue;
          for (const kind of KINDS) {
            const v = await visit(browser, { url: server.url, dir, kind, n, rate, pages: results.plain[n] });
            results.visits.push(v);
            process.stderr.write(`  ${kind} ${n} at ${rate}x: ${(v.wallMs / 1000).toFixed(0)} s\n`);
            if (kind === 'app' && CAP_MS > 0 && v.wallMs > CAP_MS) capped.add(`${n}@${rate}`);
          }
        }
      }
      process.stderr.write(`run ${run + 1} of ${RUNS} done (${((Date.now() - started) / 1000).toFixed(0)} s)\n`);
    }
  } finally {
    await browser.close();
    await server.close();
    rmSync(dir, { recursive: true, force: true });
  }
  report(results);
  if (JSON_OUT) writeFileSync(JSON_OUT, JSON.stringify(results, null, 1));
}

// ---- the report ----
// Each figure against the plain page, and (board painted) against the plain script page.
const FIGURES = [
  ['first paint', 'firstPaint', 1],
  ['first contentful paint', 'firstContentfulPaint', 1],
  ['board painted', 'boardAt', 1, 0.5],
  ['pictures on screen', 'picturesAt', 0.5],
  ['interactive', 'interactiveAt', 1],
];
const GROWTH_LIMIT = 1.1;  // board painted with the largest board against the smallest
const ratio = (a, b) => (Number.isFinite(a) && Number.isFinite(b) && b > 0 ? a / b : NaN);
const times = (r) => (Number.isFinite(r) ? r.toFixed(2) + '×' : 'n/a');
const verdict = (r, limit) => (!Number.isFinite(r) ? '' : r <= limit ? 'met' : 'MISSED');

function report(results) {
  const of = (kind, rate, n) => results.visits.filter((v) => v.kind === kind && v.rate === rate && (n === undefined || v.n === n));
  console.log(`Board yardstick: ${results.chromium}, ${results.runs} run${results.runs === 1 ? "" : "s"}, ms from navigation, median (min–max); site ${results.site}`);
  console.log(`  the app starts ${results.firstScreen ? 'with the first screen its run stored (snapshot.js)' : 'from the board alone (--first-screen 0)'}`);
  for (const n of SIZES) {
    const p = results.plain[n];
    const storage = of('app', 1, n)[0]?.storage;
    console.log(`  ${n} tracked: plain page ${(p.bytes / 1048576).toFixed(1)} MB, ${p.elements} elements, equal to the app's element by element;` +
      ` the app's board read from ${storage === 'memory' ? 'a stand-in for localStorage (the list is over its quota)' : 'localStorage'}`);
  }
  for (const { name, rate } of SPEEDS) {
    // A size measured in fewer runs (see --cap) says so.
    const runs = (n) => of('app', rate, n).length;
    const tracked = (n) => (runs(n) < results.runs ? `${n} (${runs(n)} run${runs(n) === 1 ? '' : 's'})` : n);
    for (const visit of VISITS) {
      const values = (kind, n, key) => of(kind, rate, n).map((v) => v[visit][key]);
      const med = (kind, n, key) => median(values(kind, n, key));
      const rows = [];
      for (const [label, key, limit, scriptLimit] of FIGURES) {
        for (const n of key === 'interactiveAt' ? SIZES.filter((n) => n === INTERACTIVE_SIZE) : SIZES) {
          const r = ratio(med('app', n, key), med('plain', n, key));
          rows.push([label, tracked(n), spread(values('app', n, key)), spread(values('plain', n, key)), times(r), `≤ ${limit}`, verdict(r, limit)]);
          if (scriptLimit === undefined) continue;
          const s = ratio(med('app', n, key), med('script', n, key));
          rows.push([`${label}, app / script page`, tracked(n), '', `script: ${spread(values('script', n, key))}`, times(s), `≤ ${scriptLimit}`, verdict(s, scriptLimit)]);
        }
      }
      const largest = Math.max(...SIZES), smallest = Math.min(...SIZES);
      if (largest > smallest) {
        const r = ratio(med('app', largest, 'boardAt'), med('app', smallest, 'boardAt'));
        rows.push([`board painted, app ${largest} / app ${smallest}`, '', '', '', times(r), `≤ ${GROWTH_LIMIT}`, verdict(r, GROWTH_LIMIT)]);
      }
      const bare = values('bare', undefined, 'interactiveAt');
      const r = ratio(med('app', INTERACTIVE_SIZE, 'interactiveAt'), median(bare));
      rows.push(['interactive, app / bare wasm page', INTERACTIVE_SIZE, '', `bare: ${spread(bare)}`, times(r), '≤ 2', verdict(r, 2)]);
      const taps = spread(values('app', INTERACTIVE_SIZE, 'taps'), (x) => x.toFixed(0));
      table(`${name}, ${visit} visit ${visit === 'first' ? '(fresh context)' : '(same context, caches warm)'}; app taps until it answered: ${taps}`,
        ['figure', 'tracked', 'app', 'plain page', 'app / page', 'target', ''], rows);
    }
  }
  console.log('\nBoard painted: the frame after the panels on screen had their text and filled the board\'s visible part;\n' +
    'pictures on screen: the same with every picture on screen loaded; interactive: the app when a tap on the first\n' +
    "panel's + changed its quantity (a tap on the first screen painted before the program is refused), " +
    'the plain pages when a task posted from their load event ran; script page: the plain script page;\n' +
    'n/a: no such entry\n' +
    '(Chromium reports no first contentful paint for some pages).');
}

main().catch((e) => {
  console.error(`board_bench: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
