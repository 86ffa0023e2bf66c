// Taps on the board with 1,000 tracked, in Debian's Chromium through
// playwright-core: + on a board panel, a tap on a panel (the edit screen
// opens), the board's floating + (the add hub opens), and back to the board
// from the edit screen and from the hub, at normal CPU speed and with the CPU
// slowed 4x (DevTools' throttling, set once the board is interactive).
// Each tap is a real touch at the middle of its target (CDP
// Input.dispatchTouchEvent, start then end; the browser makes the click).
// Measured (common.mjs inputProbe): from the timeStamp of the tap's release
// (its click's timeStamp, that of the touch end), and from that of its touch
// start, to the start of the first animation frame after the frame that
// showed the change (checked at the start of every frame and after each
// frame callback): the quantity text changed, the edit screen or the hub
// shown, the board shown again with every panel. Also Chromium's Event Timing
// figure for the tap's events (the longest: timeStamp to the next paint).
// The floor: the same taps on a plain page whose button's click handler
// changes its text. Each run is a fresh phone-sized context with the
// board stored; TAPS rounds of the five taps per run; medians with min–max.
//   node bench/web/tap_bench.mjs [--site DIR] [--runs N] [--tracked 1000] [--taps 3] [--json FILE]
import { rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { serve } from '../../scripts/serve.mjs';
import { launchChromium } from '../../tests/browser/chromium.mjs';
import { SEED_PAGE, seedBoard } from './boards.mjs';
import { JSON_OUT, SITE, eventTiming, inputProbe, inputResult, median, option, phoneContext, spread, stageSite, table } from './common.mjs';
import { BOARD_PANELS as PANELS } from './plain_board.mjs';

const RUNS = Math.max(1, Number(option('runs', 5)));
const TRACKED = Number(option('tracked', 1000));
const TAPS = Math.max(1, Number(option('taps', 3)));  // rounds of taps per run
const TARGET_MS = 50;
const TIMEOUT = 180000;
const SPEEDS = [{ name: 'normal CPU speed', rate: 1 }, { name: 'CPU slowed 4x', rate: 4 }];
const NOTICE_CLOSERS = ['CloseUpdate', 'CloseCode', 'CloseTuto'];
const byName = (name) => `[data-name="${name}"]`;

// What each tap should show, checked in the page (no eval there: the page's policy forbids it).
const ARM = {
  plus: ({ panels }) => {
    const text = () => document.querySelector(`${panels} [data-name="QuantityText"]`)?.textContent ?? null;
    const before = text();
    window.__input.arm(() => text() !== before);
  },
  edit: () => window.__input.arm(() => document.querySelector('[data-name="PanelEditMenu"]').checkVisibility()),
  hub: () => window.__input.arm(() => document.querySelector('[data-name="SelectionMenu"]').checkVisibility()),
  floor: () => {
    const before = document.getElementById('count').textContent;
    window.__input.arm(() => document.getElementById('count').textContent !== before);
  },
  board: ({ panels, n }) =>
    window.__input.arm(() => {
      const menus = ['PanelEditMenu', 'SelectionMenu'].map((m) => document.querySelector(`[data-name="${m}"]`));
      const board = document.querySelector('[data-name="DefaultMenu"]');
      return menus.every((m) => !m.checkVisibility()) && board.checkVisibility() && !board.hidden &&
        document.querySelectorAll(panels).length === n;
    }),
};
const ACTIONS = [
  { key: 'plus', label: '+ on a board panel', target: `${PANELS} ${byName('Plus')}`, arm: 'plus' },
  { key: 'edit', label: 'open the edit screen (tap on a panel)', target: `${PANELS} ${byName('Open')}`, arm: 'edit' },
  { key: 'editBack', label: 'back to the board from the edit screen', target: `${byName('PanelEditMenu')} > ${byName('Back')}`, arm: 'board' },
  { key: 'hub', label: 'open the add hub (the board\'s floating +)', target: byName('AddButton'), arm: 'hub' },
  { key: 'hubBack', label: 'back to the board from the hub', target: `${byName('SelectionMenu')} ${byName('BackButton')}`, arm: 'board' },
];

// The floor's page: a button that counts its clicks, changed in the click handler.
const FLOOR_PAGE = 'bench-tap-floor.html';
const FLOOR_HTML = `<!doctype html>
<meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>a button</title>
<button id="count" style="margin:40px;width:200px;height:60px">0</button>
<script src="bench-tap-floor.js"></script>
`;
const FLOOR_JS = "const b = document.getElementById('count');\nb.addEventListener('click', () => (b.textContent = String(Number(b.textContent) + 1)));\n";
const FLOOR = { key: 'floor', label: 'plain page: a button whose click changes its text', target: '#count', arm: 'floor' };

// Waits until the app's frames have written nothing for `quiet` frames in a row, then a little longer.
async function settle(page, quiet = 5) {
  await page.evaluate((quiet) => new Promise((done) => {
    const written = () => (window.fpHost ? window.fpHost.writes : 0);
    let writes = written(), still = 0;
    const step = () => {
      if (written() !== writes) (writes = written()), (still = 0);
      else if (++still >= quiet) return done();
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }), quiet);
  await page.waitForTimeout(300);
}

// A finger at the middle of the element, once nothing covers it there.
async function tap(page, cdp, action) {
  const target = page.locator(action.target).first();
  await target.scrollIntoViewIfNeeded();
  await settle(page);
  const box = await target.boundingBox();
  if (!box) throw new Error(`${action.label}: ${action.target} is not shown`);
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  const hit = await target.evaluate((el, [x, y]) => el.contains(document.elementFromPoint(x, y)), [x, y]);
  if (!hit) throw new Error(`${action.label}: something covers ${action.target}`);
  await page.evaluate(ARM[action.arm], { panels: PANELS, n: TRACKED });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const r = await inputResult(page, action.label, TIMEOUT);
  await settle(page);
  r.eventTiming = await eventTiming(page, r);
  return r;
}

async function visit(browser, { url, dir, rate }) {
  const context = await phoneContext(browser);
  context.setDefaultTimeout(TIMEOUT);
  const errors = [];
  try {
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    const storage = await seedBoard(page, { url, dir, n: TRACKED });
    await page.addInitScript(inputProbe);
    await page.goto(url, { waitUntil: 'commit' });
    await page.waitForFunction(
      ({ panels, n }) => (window.fpHost && window.fpHost.error) || (window.fpHost && window.fpHost.ready && document.querySelectorAll(panels).length >= n),
      { panels: PANELS, n: TRACKED },
      { timeout: TIMEOUT, polling: 100 },
    );
    const error = await page.evaluate(() => window.fpHost.error);
    if (error) throw new Error(`the app did not start: ${error}`);
    await settle(page);
    for (let k = 0; k < 6; k++) {
      const open = page.locator(NOTICE_CLOSERS.map(byName).join(', ')).filter({ visible: true });
      if (!(await open.count())) break;
      await open.first().tap();
      await settle(page);
    }
    const cdp = await context.newCDPSession(page);
    if (rate !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await settle(page);
    const taps = Object.fromEntries(ACTIONS.map((a) => [a.key, []]));
    for (let round = 0; round < TAPS; round++) for (const action of ACTIONS) taps[action.key].push(await tap(page, cdp, action));
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    return { rate, storage, taps };
  } finally {
    await context.close();
  }
}

async function visitFloor(browser, { url, rate }) {
  const context = await phoneContext(browser);
  try {
    const page = await context.newPage();
    await page.addInitScript(inputProbe);
    await page.goto(url + FLOOR_PAGE);
    await settle(page);
    const cdp = await context.newCDPSession(page);
    if (rate !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await settle(page);
    const taps = [];
    for (let k = 0; k < TAPS; k++) taps.push(await tap(page, cdp, FLOOR));
    return { rate, floor: true, taps: { floor: taps } };
  } finally {
    await context.close();
  }
}

async function main() {
  statSync(path.join(SITE, 'index.html'));
  const dir = stageSite({ [SEED_PAGE.file]: SEED_PAGE.html, [FLOOR_PAGE]: FLOOR_HTML, 'bench-tap-floor.js': FLOOR_JS });
  const server = await serve(dir);
  const browser = await launchChromium();
  const results = { site: SITE, runs: RUNS, tracked: TRACKED, taps: TAPS, chromium: browser.version(), visits: [] };
  const started = Date.now();
  try {
    for (let run = 0; run < RUNS; run++) {
      for (const { rate } of SPEEDS) {
        results.visits.push(await visit(browser, { url: server.url, dir, rate }));
        results.visits.push(await visitFloor(browser, { url: server.url, rate }));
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

function report(results) {
  console.log(`Taps: ${results.chromium}, ${results.runs} runs per speed, ${results.taps} taps of each per run, ${results.tracked} tracked; site ${results.site}`);
  for (const { name, rate } of SPEEDS) {
    const visits = results.visits.filter((v) => v.rate === rate);
    const rows = [...ACTIONS, FLOOR].map((a) => {
      const measured = visits.filter((v) => v.taps[a.key]);
      const all = measured.flatMap((v) => v.taps[a.key]);
      const first = measured.map((v) => v.taps[a.key][0]);
      const repeats = measured.flatMap((v) => v.taps[a.key].slice(1));
      const of = (list, f) => spread(list.map(f));
      const t = median(all.map((r) => r.fromCommit));
      return [a.label, all.length, of(all, (r) => r.fromCommit), of(first, (r) => r.fromCommit), repeats.length ? of(repeats, (r) => r.fromCommit) : '',
        of(all, (r) => r.fromStart), of(all, (r) => r.eventTiming), of(all, (r) => r.handled), of(all, (r) => r.frame),
        spread(all.map((r) => r.frameIndex + 1), (x) => x.toFixed(0)), a === FLOOR ? '' : `< ${TARGET_MS} ms`,
        a === FLOOR || !Number.isFinite(t) ? '' : t < TARGET_MS ? 'met' : 'MISSED'];
    });
    table(
      `${name}, ${results.tracked} tracked: input to the next frame, ms, median (min–max) of every tap: from the timeStamp of the tap's ` +
        `release (its click) to the start of the first animation frame after the frame that showed the change`,
      ['tap', 'taps', 'release to next frame', 'first tap', 'later taps', 'touch start to next frame', 'Event Timing', 'click handled',
        'app frame + layout', 'frames to change', 'target', 'median'],
      rows,
    );
  }
  console.log('\n"touch start to next frame": the same from the touch start (the touch end is sent once the start is handled);\n' +
    '"Event Timing": Chromium\'s longest event duration of the tap (its timeStamp to the next paint after its handlers, 8 ms steps);\n' +
    '"click handled": from the release until the app\'s click handler had run; "app frame + layout": the app\'s callback in the frame\n' +
    'that showed the change (C++ step, DOM writes) and the style and layout forced after it; "frames to change": that frame\'s place\n' +
    'among the frames after the touch start (1: the first). The verdict compares the median with the target.');
}

main().catch((e) => {
  console.error(`tap_bench: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
