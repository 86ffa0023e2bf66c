// The app's board against its yardstick, the plain page that draws the same
// board with no script (plain_board.mjs), in Debian's Chromium through
// playwright-core, for stored boards of several sizes. Both pages get the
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
//   node bench/web/board_bench.mjs [--site DIR] [--runs N] [--sizes 200,1000,10000] [--json FILE]
import { rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { serve } from '../../scripts/serve.mjs';
import { launchChromium } from '../../tests/browser/chromium.mjs';
import { SEED_PAGE, seedBoard } from './boards.mjs';
import { JSON_OUT, SITE, barePage, median, option, phoneContext, spread, stageSite, table } from './common.mjs';
import { BOARD_LIST, plainBoard } from './plain_board.mjs';

const RUNS = Math.max(1, Number(option('runs', 5)));
const SIZES = option('sizes', '200,1000,10000').split(',').map(Number);
const SPEEDS = [{ name: 'normal CPU speed', rate: 1 }, { name: 'CPU slowed 4x', rate: 4 }];
const VISITS = ['first', 'repeat'];
const TIMEOUT_MS = 180000;  // per visit
const INTERACTIVE_SIZE = 200;  // the interactive target's board
const BARE_PAGE = 'bench-bare.html';

// ---- in-page measures (runs before the page's own scripts, the same on both pages) ----
// Board painted: the start of the first animation frame after one at whose
// check the board was shown, that is: the board list (BOARD_LIST) is laid
// out; every child of it with class "panel" or "card" that is laid out and
// intersects the visible part of the board (its scroller's box within the
// viewport) is whole (followed by a sibling, or the document parsed) and has
// non-empty text, and there is at least one; and either one of
// those children reaches the visible part's bottom edge or the list holds
// all n board panels (the board ends above it). Pictures on screen: the same
// for the first check at which, the board being shown, every shown img with a
// picture that intersects the viewport (above the board, or in a child of
// the board list that intersects its visible part) is complete with
// naturalWidth > 0. The checks run at the start of every animation frame
// (this script's frame callback runs first) and after each of the page's own
// frame callbacks, where the app writes; the frame they were met in was then
// painted when the next one starts.
function probe({ app, list: LIST, n, interactive }) {
  const raf = window.requestAnimationFrame.bind(window);
  const now = () => performance.now();
  const p = (window.__probe = { boardAt: null, picturesAt: null, interactiveAt: null, loadAt: null, painted: false, taps: 0 });
  let finish;
  p.finished = new Promise((resolve) => (finish = resolve));
  let frame = 0;
  let boardFrame = null;
  let picturesFrame = null;

  const shown = (el) => el.getClientRects().length > 0;
  const meets = (r, top, bottom) => r.width > 0 && r.height > 0 && r.bottom > top && r.top < bottom && r.right > 0 && r.left < innerWidth;

  // The children of the board list on screen, or null while the board is not shown.
  function boardOnScreen() {
    const list = document.querySelector(LIST);
    if (!list || !shown(list)) return null;
    let scroller = list.parentElement;
    while (scroller && !/auto|scroll/.test(getComputedStyle(scroller).overflowY)) scroller = scroller.parentElement;
    const box = scroller ? scroller.getBoundingClientRect() : { top: 0, bottom: innerHeight };
    const top = Math.max(0, box.top), bottom = Math.min(innerHeight, box.bottom);
    const onScreen = [];
    let items = 0, filled = false, panels = 0;
    const parsed = document.readyState !== 'loading';
    for (let c = list.firstElementChild; c; c = c.nextElementSibling) {
      if (c.getAttribute('data-name') === 'panel(Clone)') panels++;
      const r = c.getBoundingClientRect();
      if (r.top >= bottom && filled) break;
      if (!meets(r, top, bottom)) continue;
      onScreen.push(c);
      if (!c.classList.contains('panel') && !c.classList.contains('card')) continue;
      // Whole: the parser has gone past it (the plain page), or the document is parsed.
      if (!c.textContent.trim() || !(parsed || c.nextElementSibling)) return null;
      items++;
      if (r.bottom >= bottom) filled = true;
    }
    return items && (filled || panels >= n) ? onScreen : null;
  }

  // Every shown picture intersecting the viewport has loaded.
  function picturesLoaded(list, onScreen) {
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
    const q = document.querySelector(`${LIST} > [data-name="panel(Clone)"] [data-name="QuantityText"]`);
    return q ? q.textContent : null;
  };
  let tappedText = null;

  function check() {
    if (boardFrame === null || picturesFrame === null) {
      const onScreen = boardOnScreen();
      if (onScreen && boardFrame === null) boardFrame = frame;
      if (onScreen && picturesFrame === null && picturesLoaded(document.querySelector(LIST), onScreen)) picturesFrame = frame;
    }
    if (app && tappedText !== null && p.interactiveAt === null && quantity() !== tappedText) p.interactiveAt = now();
    if (p.painted && p.boardAt !== null && p.picturesAt !== null && (!interactive || p.interactiveAt !== null)) finish();
  }
  // Paint entries arrive once their frame is presented, after the frame callbacks.
  new PerformanceObserver((entries) => {
    p.painted ||= entries.getEntries().some((e) => e.name === 'first-contentful-paint');
    check();
  }).observe({ type: 'paint', buffered: true });

  const loop = () => {
    frame++;
    const t = now();
    if (p.boardAt === null && boardFrame !== null && boardFrame < frame) p.boardAt = t;
    if (p.picturesAt === null && picturesFrame !== null && picturesFrame < frame) p.picturesAt = t;
    check();
    raf(loop);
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
      const plus = document.querySelector(`${LIST} > [data-name="panel(Clone)"] [data-name="Plus"]`);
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
async function measured(page, target, kind) {
  await page.goto(target, { waitUntil: 'commit', timeout: TIMEOUT_MS });
  const read = kind === 'bare'
    ? () => page.waitForFunction(() => window.__bare, null, { timeout: TIMEOUT_MS, polling: 20 }).then(() => page.evaluate(() => ({ interactiveAt: window.__bare.at })))
    : () => page.evaluate(async (timeout) => {
      const p = window.__probe;
      const done = await Promise.race([p.finished.then(() => true), new Promise((resolve) => setTimeout(() => resolve(false), timeout))]);
      const paint = Object.fromEntries(performance.getEntriesByType('paint').map((e) => [e.name, e.startTime]));
      return { firstPaint: paint['first-paint'], firstContentfulPaint: paint['first-contentful-paint'],
        boardAt: p.boardAt, picturesAt: p.picturesAt, interactiveAt: p.interactiveAt, loadAt: p.loadAt, taps: p.taps, done };
    }, TIMEOUT_MS);
  const r = await read();
  if (r.done === false) process.stderr.write(`${kind} ${target}: not all measured after ${TIMEOUT_MS / 1000} s: ${JSON.stringify(r)}\n`);
  return r;
}

async function visit(browser, { url, dir, kind, n, rate, file }) {
  process.stderr.write(`DBG visit ${kind} ${n} ${rate} ${new Date().toISOString()}\n`);
  const context = await phoneContext(browser);
  const errors = [];
  try {
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    const storage = kind === 'app' ? await seedBoard(page, { url, dir, n }) : (await page.goto(url + SEED_PAGE[0]), null);
    if (kind !== 'bare') await page.addInitScript(probe, { app: kind === 'app', list: BOARD_LIST, n, interactive: n === INTERACTIVE_SIZE });
    if (rate !== 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate });
    const target = kind === 'app' ? url : kind === 'plain' ? url + file : url + BARE_PAGE;
    const first = await measured(page, target, kind);
    // The service worker the app registered has installed (its cache filled) before the repeat visit.
    if (kind === 'app') await page.evaluate((timeout) => Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, timeout))]).then(() => true), TIMEOUT_MS);
    await page.waitForTimeout(500);
    const repeat = await measured(page, target, kind);
    if (errors.length) throw new Error(`${kind} ${n}: page errors: ${errors.join('; ')}`);
    return { kind, n, rate, storage, first, repeat };
  } finally {
    await context.close();
  }
}

// ---- the whole run ----
async function main() {
  statSync(path.join(SITE, 'index.html'));
  const dir = stageSite({ [SEED_PAGE[0]]: SEED_PAGE[1], [BARE_PAGE]: barePage() });
  const server = await serve(dir);
  const browser = await launchChromium();
  const results = { site: SITE, runs: RUNS, chromium: browser.version(), plain: {}, visits: [] };
  const started = Date.now();
  try {
    for (const n of SIZES) results.plain[n] = await plainBoard(browser, { url: server.url, dir, n });
    process.stderr.write(`plain pages made in ${((Date.now() - started) / 1000).toFixed(0)} s\n`);
    for (let run = 0; run < RUNS; run++) {
      for (const { rate } of SPEEDS) {
        results.visits.push(await visit(browser, { url: server.url, dir, kind: 'bare', rate }));
        for (const n of SIZES)
          for (const kind of ['app', 'plain'])
            results.visits.push(await visit(browser, { url: server.url, dir, kind, n, rate, file: results.plain[n].file }));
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
const FIGURES = [
  ['first paint', 'firstPaint', 1],
  ['first contentful paint', 'firstContentfulPaint', 1],
  ['board painted', 'boardAt', 0.5],
  ['pictures on screen', 'picturesAt', 0.5],
  ['interactive', 'interactiveAt', 1],
];
const ratio = (a, b) => (Number.isFinite(a) && Number.isFinite(b) && b > 0 ? a / b : NaN);
const times = (r) => (Number.isFinite(r) ? r.toFixed(2) + '×' : 'n/a');
const verdict = (r, limit) => (!Number.isFinite(r) ? '' : r <= limit ? 'met' : 'MISSED');

function report(results) {
  const of = (kind, rate, n) => results.visits.filter((v) => v.kind === kind && v.rate === rate && (n === undefined || v.n === n));
  console.log(`Board yardstick: ${results.chromium}, ${results.runs} runs, ms from navigation, median (min–max); site ${results.site}`);
  for (const n of SIZES) {
    const p = results.plain[n];
    const storage = of('app', 1, n)[0]?.storage;
    console.log(`  ${n} tracked: plain page ${(p.bytes / 1048576).toFixed(1)} MB, ${p.elements} elements, equal to the app's element by element;` +
      ` the app's board read from ${storage === 'memory' ? 'a stand-in for localStorage (over its quota)' : 'localStorage'}`);
  }
  for (const { name, rate } of SPEEDS) {
    for (const visit of VISITS) {
      const values = (kind, n, key) => of(kind, rate, n).map((v) => v[visit][key]);
      const med = (kind, n, key) => median(values(kind, n, key));
      const rows = [];
      for (const [label, key, limit] of FIGURES) {
        for (const n of SIZES) {
          if (key === 'interactiveAt' && n !== INTERACTIVE_SIZE) continue;
          const r = ratio(med('app', n, key), med('plain', n, key));
          rows.push([label, n, spread(values('app', n, key)), spread(values('plain', n, key)), times(r), `≤ ${limit}`, verdict(r, limit)]);
        }
      }
      const largest = Math.max(...SIZES), smallest = Math.min(...SIZES);
      if (largest > smallest) {
        const r = ratio(med('app', largest, 'boardAt'), med('app', smallest, 'boardAt'));
        rows.push([`board painted, app ${largest} / app ${smallest}`, '', '', '', times(r), '≤ 1', verdict(r, 1)]);
      }
      const bare = values('bare', undefined, 'interactiveAt');
      const r = ratio(med('app', INTERACTIVE_SIZE, 'interactiveAt'), median(bare));
      rows.push([`interactive, app / bare wasm page`, INTERACTIVE_SIZE, '', `bare: ${spread(bare)}`, times(r), '≤ 2', verdict(r, 2)]);
      const taps = of('app', rate).map((v) => v[visit].taps);
      table(`${name}, ${visit} visit${visit === 'first' ? ' (fresh context)' : ' (same context, caches warm)'}; app taps per visit ${spread(taps, (x) => x.toFixed(0))}`,
        ['figure', 'tracked', 'app', 'plain page', 'app / plain', 'target', ''], rows);
    }
  }
  console.log('\nBoard painted: the frame after the panels on screen had their text and filled the board\'s visible part;\n' +
    'pictures on screen: the same with every picture on screen loaded; interactive: the app when a tap on the first\n' +
    'panel\'s + changed its quantity, the plain page when a task posted from its load event ran.');
}

main().catch((e) => {
  console.error(`board_bench: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
