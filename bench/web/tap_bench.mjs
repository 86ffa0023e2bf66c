// Taps in Debian's Chromium through playwright-core, at normal CPU speed and
// with the CPU slowed 4x (DevTools' throttling, set once the app is interactive).
// The board with 1,000 tracked: + on a board panel, a tap on a panel (the edit
// screen opens), the board's floating + (the add hub opens), the plan screen
// from the hub and back, and back to the board from the edit screen and from
// the hub.
// Ten goals with part of what they need stored (boards.mjs goalPlan): + on a
// goal panel of the board, + on a row of the inventory screen, and on the plan
// screen its Back with nothing pending and right after a change, when the
// expected plan is on screen and the range of simulated players is still to
// be worked out. The change comes from another window of the site (a second
// page of the context writes the stored inventory; the app takes it up on the
// page's storage event), which also gives, with nothing tapped: the time from
// the storage event to the expected plan and to the range on screen, and the
// main-thread tasks in between (the longest is how long a tap then waits).
// Each tap is a real touch at the middle of its target (CDP
// Input.dispatchTouchEvent, start then end; the browser makes the click).
// Measured (common.mjs inputProbe): from the timeStamp of the tap's release
// (its click's timeStamp, that of the touch end), and from that of its touch
// start, to the start of the first animation frame after the frame that
// showed the change (checked at the start of every frame and after each
// frame callback): the quantity or count changed, the edit screen or the hub
// shown, the board shown again with every panel. Also Chromium's Event Timing
// figure for the tap's events (the longest: timeStamp to the next paint), and
// the longest main-thread task from the touch start to that frame and from
// there until the page is quiet again (Long Tasks API, 50 ms and over).
// The floor: the same taps on a plain page whose button's click handler
// changes its text. Each run is a fresh phone-sized context with the board or
// the plan stored; TAPS rounds of each tap per run; medians with min–max.
//   node bench/web/tap_bench.mjs [--site DIR] [--runs N] [--tracked 1000] [--taps 3] [--parts board,goals] [--json FILE]
import { rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { serve } from '../../scripts/serve.mjs';
import { launchChromium } from '../../tests/browser/chromium.mjs';
import { SEED_PAGE, goalPlan, seedBoard } from './boards.mjs';
import { JSON_OUT, SITE, eventTiming, inputProbe, inputResult, median, option, phoneContext, spread, stageSite, table } from './common.mjs';
import { BOARD_PANELS as PANELS } from './plain_board.mjs';

const RUNS = Math.max(1, Number(option('runs', 5)));
const TRACKED = Number(option('tracked', 1000));
const TAPS = Math.max(1, Number(option('taps', 3)));  // rounds of taps per run
const PARTS = String(option('parts', 'board,goals')).split(',');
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
  count: ({ rows, name }) => {
    const row = [...document.querySelectorAll(rows)].find((r) => r.querySelector('[data-name="Name"]')?.textContent === name);
    const field = () => row.querySelector('[data-name="Field"]').value;
    const before = field();
    window.__input.arm(() => field() !== before);
  },
  edit: () => window.__input.arm(() => document.querySelector('[data-name="PanelEditMenu"]').checkVisibility({ visibilityProperty: true })),
  hub: () => window.__input.arm(() => document.querySelector('[data-name="SelectionMenu"]').checkVisibility({ visibilityProperty: true })),
  plan: () => window.__input.arm(() => document.querySelector('[data-name="PlanMenu"]').checkVisibility({ visibilityProperty: true })),
  floor: () => {
    const before = document.getElementById('count').textContent;
    window.__input.arm(() => document.getElementById('count').textContent !== before);
  },
  board: ({ panels, n }) =>
    window.__input.arm(() => {
      const menus = ['PanelEditMenu', 'SelectionMenu'].map((m) => document.querySelector(`[data-name="${m}"]`));
      const board = document.querySelector('[data-name="DefaultMenu"]');
      return menus.every((m) => !m.checkVisibility({ visibilityProperty: true })) && board.checkVisibility({ visibilityProperty: true }) && !board.hidden &&
        document.querySelectorAll(panels).length === n;
    }),
};
const ACTIONS = [
  { key: 'plus', label: '+ on a board panel', target: `${PANELS} ${byName('Plus')}`, arm: 'plus' },
  { key: 'edit', label: 'open the edit screen (tap on a panel)', target: `${PANELS} ${byName('Open')}`, arm: 'edit' },
  { key: 'editBack', label: 'back to the board from the edit screen', target: `${byName('PanelEditMenu')} > ${byName('Back')}`, arm: 'board' },
  { key: 'hub', label: 'open the add hub (the board\'s floating +)', target: byName('AddButton'), arm: 'hub' },
  { key: 'plan', label: 'open the plan screen from the hub', target: `${byName('SelectionMenu')} ${byName('OpenPlan')}`, arm: 'plan' },
  { key: 'planBack', label: 'back to the hub from the plan screen', target: `${byName('PlanMenu')} ${byName('BackButton')}`, arm: 'hub' },
  { key: 'hubBack', label: 'back to the board from the hub', target: `${byName('SelectionMenu')} ${byName('BackButton')}`, arm: 'board' },
];

// The taps with ten goals stored. The inventory row is the first material's
// (after mora and the EXP items), named once the screen is open.
const GOAL_PANELS = byName('GoalPanel(Clone)');
const ROWS = `${byName('InventoryList')} > ${byName('InventoryRow(Clone)')}`;
const PLAN_BACK = `${byName('PlanMenu')} ${byName('BackButton')}`;
const GOAL_ACTIONS = {
  goalPlus: { key: 'goalPlus', label: '+ on a goal panel (board)', target: `${GOAL_PANELS} ${byName('Plus')}`, arm: 'plus', args: { panels: GOAL_PANELS } },
  rowPlus: (name) => ({
    key: 'rowPlus', label: '+ on an inventory row', arm: 'count', args: { rows: ROWS, name },
    target: `${ROWS}:has(${byName('Name')}:text-is(${JSON.stringify(name)})) ${byName('Plus')}`,
  }),
  planBack: { key: 'planBack', label: 'Back on the plan screen, nothing pending', target: PLAN_BACK, arm: 'hub' },
  changeBack: { key: 'changeBack', label: 'Back on the plan screen right after a change (expected plan shown, range not yet)', target: PLAN_BACK, arm: 'hub' },
};
const GOAL_ORDER = ['goalPlus', 'rowPlus', 'planBack', 'changeBack'];
// The material another window counts one more of.
const CHANGED = 'TeachingsOfDiligence';
const EXPECTED_SHOWN = 'tap_bench: the expected plan is on screen';

// The floor's page: a button that counts its clicks, changed in the click handler.
const FLOOR_PAGE = 'bench-tap-floor.html';
const FLOOR_HTML = `<!doctype html>
<meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>a button</title>
<button id="count" style="margin:40px;width:200px;height:60px">0</button>
<script src="bench-tap-floor.js"></script>
`;
const FLOOR_JS = "const b = document.getElementById('count');\nb.addEventListener('click', () => (b.textContent = String(Number(b.textContent) + 1)));\n";
const FLOOR = { key: 'floor', label: 'plain page: a button whose click changes its text', target: '#count', arm: 'floor' };

// In the page, after inputProbe: from the last storage event (performance.now()
// in a listener before the app's), the start of the first frame at which the
// plan screen showed the expected plan (its status line saying the range is
// being worked out), then the first at which it showed the range (the line
// gone). The frame that notes the expected plan is the one whose C++ step
// works out the range; it also writes `said` on the console, which reaches
// the benchmark while that step runs, so that a tap can be sent then.
function planWatch(said) {
  const w = (window.__plan = { at: null, expectedAt: null, rangeAt: null, last: null });
  window.addEventListener('storage', () => {
    w.at = performance.now();
    w.expectedAt = w.rangeAt = null;
  });
  const shown = (name) => document.querySelector(`[data-name="${name}"]`)?.checkVisibility({ visibilityProperty: true }) ?? false;
  const step = () => {
    if (w.at !== null && w.rangeAt === null && shown('PlanMenu')) {
      const status = shown('PlanStatus');
      if (status && w.expectedAt === null) {
        w.expectedAt = performance.now();
        console.debug(said);
      }
      else if (!status && w.expectedAt !== null) {
        w.rangeAt = performance.now();
        // Kept whole: a later storage event starts the next change's figures.
        w.last = { at: w.at, expectedAt: w.expectedAt, rangeAt: w.rangeAt };
      }
    }
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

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

// The middle of the element, once the page is quiet and nothing covers it there.
async function aim(page, action) {
  const target = page.locator(action.target).first();
  await target.scrollIntoViewIfNeeded();
  await settle(page);
  const box = await target.boundingBox();
  if (!box) throw new Error(`${action.label}: ${action.target} is not shown`);
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  const hit = await target.evaluate((el, [x, y]) => el.contains(document.elementFromPoint(x, y)), [x, y]);
  if (!hit) throw new Error(`${action.label}: something covers ${action.target}`);
  return { x, y };
}

// A finger down and up at the point, measured; `before` runs once the measure
// is armed, just before the touch. The touch end is sent once the page has
// handled the start, or with `quick` right after the start is sent (a short
// tap made while the page is busy: both wait in the browser's queue).
async function press(page, cdp, action, { x, y }, { before = async () => {}, quick = false } = {}) {
  await page.evaluate(ARM[action.arm], action.args ?? { panels: PANELS, n: TRACKED });
  await before();
  const down = cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  if (!quick) await down;
  await Promise.all([down, cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] })]);
  const r = await inputResult(page, action.label, TIMEOUT);
  await settle(page);
  const next = r.start + r.fromStart;
  [r.blocked, r.after] = await page.evaluate(
    ([start, next]) => [window.__input.longTasks(start, next), window.__input.longTasks(next, performance.now())],
    [r.start, next],
  );
  r.eventTiming = await eventTiming(page, r);
  return r;
}

const tap = async (page, cdp, action) => press(page, cdp, action, await aim(page, action));

// A tap on a shown element without measuring it, and the frames it starts.
async function plainTap(page, name) {
  await page.locator(byName(name)).filter({ visible: true }).first().tap();
  await settle(page);
}

// A fresh phone-sized context with `entries` stored (seedBoard for a board of
// TRACKED), started and interactive, its notices closed and the CPU slowed.
async function openStored(browser, { url, dir, rate, entries, init = [] }) {
  const context = await phoneContext(browser);
  context.setDefaultTimeout(TIMEOUT);
  const errors = [];
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  let storage = 'localStorage';
  if (entries) {
    await page.goto(url + SEED_PAGE.file);
    await page.evaluate((entries) => {
      localStorage.clear();
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, entries);
  } else {
    storage = await seedBoard(page, { url, dir, n: TRACKED });
  }
  await page.addInitScript(inputProbe);
  for (const [script, arg] of init) await page.addInitScript(script, arg);
  await page.goto(url, { waitUntil: 'commit' });
  const panels = entries ? GOAL_PANELS : PANELS, n = entries ? 1 : TRACKED;
  await page.waitForFunction(
    ({ panels, n }) => (window.fpHost && window.fpHost.error) || (window.fpHost && window.fpHost.ready && document.querySelectorAll(panels).length >= n),
    { panels, n },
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
  return { context, page, cdp, errors, storage };
}

async function visit(browser, { url, dir, rate }) {
  const { context, page, cdp, errors, storage } = await openStored(browser, { url, dir, rate });
  try {
    const taps = Object.fromEntries(ACTIONS.map((a) => [a.key, []]));
    for (let round = 0; round < TAPS; round++) for (const action of ACTIONS) taps[action.key].push(await tap(page, cdp, action));
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    return { rate, storage, taps };
  } finally {
    await context.close();
  }
}

// The plan screen from the hub, once it shows the range.
async function openPlan(page) {
  await plainTap(page, 'OpenPlan');
  await page.waitForFunction(
    () => document.querySelector('[data-name="PlanGoals"] [data-name="When"]') &&
      document.querySelector('[data-name="PlanMenu"]').checkVisibility({ visibilityProperty: true }) &&
      !document.querySelector('[data-name="PlanStatus"]').checkVisibility({ visibilityProperty: true }),
    null,
    { timeout: TIMEOUT },
  );
  await settle(page);
}

// Throws unless the resting page draws about every vsync (each measure counts frames).
async function checkFrames(page) {
  const ms = await page.evaluate(() => new Promise((done) => {
    const t = [];
    const step = (ts) => (t.push(ts), t.length < 11 ? requestAnimationFrame(step) : done((t[10] - t[0]) / 10));
    requestAnimationFrame(step);
  }));
  if (ms > 50) throw new Error(`the page draws a frame every ${ms.toFixed(0)} ms at rest`);
}

// Another window of the site counts one more of CHANGED in the stored inventory.
async function changeElsewhere(other) {
  await other.evaluate((key) => {
    const stored = localStorage.getItem('planInventory');
    const inventory = JSON.parse(stored.slice(2));
    inventory.have[key] = (inventory.have[key] ?? 0) + 1;
    localStorage.setItem('planInventory', stored.slice(0, 2) + JSON.stringify(inventory));
  }, CHANGED);
}

// The ten goals: + on a goal panel, + on an inventory row, then on the plan
// screen a change from another window (timed to the expected plan and the
// range on screen), Back with nothing pending, and Back right after a change.
async function visitGoals(browser, { url, dir, rate }) {
  const { context, page, cdp, errors } = await openStored(browser, { url, dir, rate, entries: goalPlan(), init: [[planWatch, EXPECTED_SHOWN]] });
  try {
    const taps = Object.fromEntries(GOAL_ORDER.map((k) => [k, []]));
    const changes = [];
    for (let round = 0; round < TAPS; round++) taps.goalPlus.push(await tap(page, cdp, GOAL_ACTIONS.goalPlus));
    await plainTap(page, 'AddButton');
    await plainTap(page, 'OpenInventory');
    await page.locator(ROWS).first().waitFor();
    // The first row after the second group's title: the first material's.
    const name = await page.evaluate((rows) => {
      const list = document.querySelector(rows).parentElement;
      let groups = 0;
      for (const el of list.children) {
        if (el.dataset.name === 'InventoryGroup(Clone)') groups++;
        else if (groups === 2 && el.dataset.name === 'InventoryRow(Clone)') return el.querySelector('[data-name="Name"]').textContent;
      }
      return null;
    }, ROWS);
    if (!name) throw new Error('the inventory screen lists no material after mora and EXP');
    const rowPlus = GOAL_ACTIONS.rowPlus(name);
    for (let round = 0; round < TAPS; round++) taps.rowPlus.push(await tap(page, cdp, rowPlus));
    await plainTap(page, 'BackButton');
    await openPlan(page);
    const other = await context.newPage();
    await other.goto(url + SEED_PAGE.file);
    // The measured page is the front tab again: headless Chromium may draw a tab behind another once a second.
    await page.bringToFront();
    for (let round = 0; round < TAPS; round++) {
      // A change from the other window, nothing tapped.
      await settle(page);
      await changeElsewhere(other);
      await page.waitForFunction(() => window.__plan.rangeAt !== null, null, { timeout: TIMEOUT });
      await settle(page);
      changes.push(await page.evaluate(() => {
        const { at, expectedAt, rangeAt } = window.__plan.last;
        return { expected: expectedAt - at, range: rangeAt - at, tasks: window.__input.longTasks(at, rangeAt) };
      }));
      // Back with nothing pending, then Back as soon as a change's expected plan is on screen.
      taps.planBack.push(await tap(page, cdp, GOAL_ACTIONS.planBack));
      await openPlan(page);
      const point = await aim(page, GOAL_ACTIONS.changeBack);
      const shown = page.waitForEvent('console', { predicate: (m) => m.text() === EXPECTED_SHOWN, timeout: TIMEOUT });
      const r = await press(page, cdp, GOAL_ACTIONS.changeBack, point, {
        before: async () => {
          await changeElsewhere(other);
          await shown;
        },
        quick: true,
      });
      r.sinceChange = await page.evaluate((start) => start - window.__plan.at, r.start);
      taps.changeBack.push(r);
      await openPlan(page);
      await checkFrames(page);
    }
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    return { rate, goals: true, inventoryRow: name, taps, changes };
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
  const unknown = PARTS.filter((p) => p !== 'board' && p !== 'goals');
  if (unknown.length) throw new Error(`no part ${unknown.join(', ')}: the parts are board and goals`);
  const dir = stageSite({ [SEED_PAGE.file]: SEED_PAGE.html, [FLOOR_PAGE]: FLOOR_HTML, 'bench-tap-floor.js': FLOOR_JS });
  const server = await serve(dir);
  const browser = await launchChromium();
  const results = { site: SITE, runs: RUNS, tracked: TRACKED, taps: TAPS, parts: PARTS, chromium: browser.version(), date: new Date().toString(), visits: [] };
  const started = Date.now();
  try {
    for (let run = 0; run < RUNS; run++) {
      for (const { rate } of SPEEDS) {
        if (PARTS.includes('board')) {
          results.visits.push(await visit(browser, { url: server.url, dir, rate }));
          results.visits.push(await visitFloor(browser, { url: server.url, rate }));
        }
        if (PARTS.includes('goals')) results.visits.push(await visitGoals(browser, { url: server.url, dir, rate }));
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

const verdict = (t) => (!Number.isFinite(t) ? '' : t < TARGET_MS ? 'met' : 'MISSED');

// A row of a taps table: every tap of the action over the visits, the first of each visit, the later ones.
function tapRow(visits, a, { target = true } = {}) {
  const measured = visits.filter((v) => v.taps[a.key]);
  const all = measured.flatMap((v) => v.taps[a.key]);
  const first = measured.map((v) => v.taps[a.key][0]);
  const repeats = measured.flatMap((v) => v.taps[a.key].slice(1));
  const of = (list, f) => spread(list.map(f));
  const t = median(all.map((r) => r.fromCommit));
  return [a.label, all.length, of(all, (r) => r.fromCommit), of(first, (r) => r.fromCommit), repeats.length ? of(repeats, (r) => r.fromCommit) : '',
    of(all, (r) => r.fromStart), of(all, (r) => r.eventTiming), of(all, (r) => r.handled), of(all, (r) => r.frame),
    spread(all.map((r) => r.frameIndex + 1), (x) => x.toFixed(0)), of(all, (r) => r.blocked?.longest), of(all, (r) => r.after?.longest),
    target ? `< ${TARGET_MS} ms` : '', target ? verdict(t) : ''];
}
const TAP_HEAD = ['tap', 'taps', 'release to next frame', 'first tap', 'later taps', 'touch start to next frame', 'Event Timing', 'click handled',
  'app frame + layout', 'frames to change', 'longest task to it', 'longest task after', 'target', 'median'];
const TAP_TITLE = 'input to the next frame, ms, median (min–max) of every tap: from the timeStamp of the tap\'s release (its click) ' +
  'to the start of the first animation frame after the frame that showed the change';

function report(results) {
  console.log(`Taps: ${results.chromium}, ${results.runs} runs per speed, ${results.taps} taps of each per run; parts ${results.parts.join(', ')}; ` +
    `site ${results.site}; ${results.date}`);
  for (const { name, rate } of SPEEDS) {
    const visits = results.visits.filter((v) => v.rate === rate && !v.goals);
    if (!visits.length) continue;
    const rows = ACTIONS.map((a) => tapRow(visits, a)).concat([tapRow(visits, FLOOR, { target: false })]);
    table(`${name}, ${results.tracked} tracked: ${TAP_TITLE}`, TAP_HEAD, rows);
  }
  for (const { name, rate } of SPEEDS) {
    const visits = results.visits.filter((v) => v.rate === rate && v.goals);
    if (!visits.length) continue;
    const actions = GOAL_ORDER.map((k) => (typeof GOAL_ACTIONS[k] === 'function' ? GOAL_ACTIONS[k](visits[0].inventoryRow) : GOAL_ACTIONS[k]));
    table(`${name}, ten goals (the inventory row: ${visits[0].inventoryRow}): ${TAP_TITLE}`, TAP_HEAD, actions.map((a) => tapRow(visits, a)));
    const changes = visits.flatMap((v) => v.changes);
    const after = visits.flatMap((v) => v.taps.changeBack);
    const longest = median(changes.map((c) => c.tasks.longest));
    table(
      `${name}, ten goals, the plan screen shown: another window counts one more ${CHANGED}; ms from the page's storage event, median (min–max)`,
      ['changes', 'to the expected plan on screen', 'to the range on screen', 'longest task between', 'long tasks between, summed',
        'Back tapped after the change', 'target (longest task)', 'median'],
      [[changes.length, spread(changes.map((c) => c.expected)), spread(changes.map((c) => c.range)), spread(changes.map((c) => c.tasks.longest)),
        spread(changes.map((c) => c.tasks.total)), spread(after.map((r) => r.sinceChange)), `< ${TARGET_MS} ms`, verdict(longest)]],
    );
  }
  console.log('\n"touch start to next frame": the same from the touch start (the touch end is sent once the start is handled, except\n' +
    'for the Back right after a change, where both are sent at once: a short tap made while the page is busy);\n' +
    '"Event Timing": Chromium\'s longest event duration of the tap (its timeStamp to the next paint after its handlers, 8 ms steps);\n' +
    '"click handled": from the release until the app\'s click handler had run; "app frame + layout": the app\'s callback in the frame\n' +
    'that showed the change (C++ step, DOM writes) and the style and layout forced after it; "frames to change": that frame\'s place\n' +
    'among the frames after the touch start (1: the first); "longest task to it": the longest main-thread task ending between the\n' +
    'touch start and that next frame, "longest task after": from there until the page was quiet again (0: none of 50 ms or more,\n' +
    'the least the browser reports). The verdict compares the median with the target. On the plan screen, "Back tapped after the\n' +
    'change": when the touch started, from the storage event (the tap is sent once the expected plan is on screen); a tap waits for\n' +
    'the longest task between, so that task is held to the taps\' target.');
}

main().catch((e) => {
  console.error(`tap_bench: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
