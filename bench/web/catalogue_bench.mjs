// The catalogue screens of the web host, measured in Debian's Chromium through
// playwright-core. Each run opens the app in a fresh phone-sized context with
// nothing stored, then taps the add button and each hub choice in turn:
//   - list shown: from the tap's first input event until the list is shown
//     (its cards may be built before);
//   - first screenful: until the cards that fit on screen are shown and the
//     next frame has begun (the frame that showed them was painted);
//   - all cards: until the list shows as many cards as the catalogue holds;
//   - longest task: the longest main-thread task from the tap to the later of
//     the last two (long tasks are only reported from 50 ms);
// at normal CPU speed, then in another run with the CPU slowed 4x. Figures are
// medians of the runs, with their spread. A list built card by card (the
// app's occasional animation) is flagged and counted.
// Then, on each full list, as you type: a filter set to its first choice and
// back to "all" (ArrowDown, ArrowUp on the focused dropdown), and a name typed
// into the search box key by key, each a real key (CDP Input.dispatchKeyEvent)
// timed by common.mjs inputProbe: from the key's keydown timeStamp to the
// start of the first animation frame after the last frame that wrote the DOM
// for it (before 3 app frames in a row wrote nothing; the first app frame
// after it when none wrote); and its work: the page's key, input and change
// handlers, then the app's frame callbacks up to that frame with the style
// and layout forced after each write.
//   node bench/web/catalogue_bench.mjs [--site DIR] [--runs N] [--json FILE]
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { serve } from '../../scripts/serve.mjs';
import { launchChromium } from '../../tests/browser/chromium.mjs';
import { JSON_OUT, PHONE, SITE, eventTiming, inputProbe, inputResult, median, num, option, repo, spread, table } from './common.mjs';

const RUNS = Math.max(1, Number(option('runs', 5)));
const TIMEOUT = 60000;
const SPEEDS = [{ name: 'normal CPU speed', rate: 1 }, { name: 'CPU slowed 4x', rate: 4 }];
const SCREENS = [
  { choice: 'PlanCharacter', menu: 'CharacterSelectionMenu', list: 'CharacterLayoutSelection', records: 'characters',
    filters: 'CharacterSelectionFilters', filter: 'Element', typed: ['KaedeharaKazuha', 'displayName'] },
  { choice: 'PlanWeapon', menu: 'WeaponSelectionMenu', list: 'WeaponLayout', records: 'weapons',
    filters: 'WeaponFilters', filter: 'WeaponType', typed: ['SkywardHarp', 'weaponName'] },
  { choice: 'PickMaterials', menu: 'MaterialMenu', list: 'MaterialLayout', records: 'materials',
    filters: 'MaterialFilters', filter: 'Kind', typed: ['PhilosophiesOfFreedom', 'materialName'] },
];
const SCREENFUL_TARGET_MS = 100;  // first screenful, CPU slowed 4x
const FRAME_MS = 16.7;            // a keystroke's work, at both speeds
const TOGGLES = 2;                // rounds of the filter to its first choice and back, per screen visit
const NOTICE_CLOSERS = ['CloseUpdate', 'CloseCode', 'CloseTuto'];
const ANIMATED_STEPS = 20;  // a list that grew in this many frames or more was built card by card

const byName = (name) => `[data-name="${name}"]`;

// The catalogue the site ships: its own file, else the one in its data package, else the repo's.
function loadCatalogue() {
  const own = path.join(SITE, 'data/catalogue/catalogue.json');
  if (existsSync(own)) return { from: own, data: JSON.parse(readFileSync(own, 'utf8')) };
  const glue = path.join(SITE, 'farm_planner.js');
  const pack = path.join(SITE, 'farm_planner.data');
  if (existsSync(glue) && existsSync(pack)) {
    const js = readFileSync(glue, 'utf8');
    const at = js.match(/"filename":"\/data\/catalogue\/catalogue\.json","start":(\d+),"end":(\d+)/);
    if (at && !/"compressedData"/.test(js)) {
      const bytes = readFileSync(pack).subarray(Number(at[1]), Number(at[2]));
      return { from: `${pack} (its /data/catalogue/catalogue.json)`, data: JSON.parse(bytes.toString('utf8')) };
    }
  }
  const fallback = path.join(repo, 'data/catalogue/catalogue.json');
  return { from: `${fallback} (the site has none of its own)`, data: JSON.parse(readFileSync(fallback, 'utf8')) };
}

// The name typed into a screen's search box, in lower case: the record named, else the first.
function typedName(catalogue, screen) {
  const [objectName, field] = screen.typed;
  const records = catalogue[screen.records];
  return String((records.find((r) => r.objectName === objectName) || records[0])[field]).toLowerCase();
}

// ---- in-page instrumentation (runs before the page's own scripts) ----
// Notes when the app is interactive (fpHost.ready and the add button in the
// page), collects long tasks, and, while a screen is measured, checks the list
// after every frame callback.
function instrument() {
  const raf = window.requestAnimationFrame.bind(window);
  const b = (window.__cb = { readyAt: null, interactiveAt: null, longTasks: [], m: null, frameTs: 0 });
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) b.longTasks.push([e.startTime, e.duration]);
    }).observe({ type: 'longtask', buffered: true });
  } catch {
    b.longTasks = null;
  }
  const interactive = () => {
    if (b.interactiveAt !== null || !window.fpHost || !window.fpHost.ready) return;
    if (!document.querySelector('[data-name="AddButton"]')) return;
    void document.body.offsetHeight;
    b.interactiveAt = performance.now();
  };
  // The screen being measured: its first screenful, then all its cards.
  const check = () => {
    const m = b.m;
    if (!m || m.t0 === null || m.allAt !== null) return;
    const list = document.querySelector(`[data-name="${m.list}"]`);
    if (!list || !list.checkVisibility({ visibilityProperty: true })) return;
    if (m.shownAt === null) m.shownAt = performance.now();
    const cards = [...list.querySelectorAll(':scope > .pick-card')].filter((c) => c.checkVisibility({ visibilityProperty: true }));
    if (cards.length !== m.lastCount) {
      m.steps++;
      m.lastCount = cards.length;
    }
    if (m.screenfulAt === null) {
      let scroller = list;
      while (scroller.parentElement && !/auto|scroll/.test(getComputedStyle(scroller).overflowY)) scroller = scroller.parentElement;
      const box = scroller.getBoundingClientRect();
      const top = Math.max(0, box.top), bottom = Math.min(innerHeight, box.bottom);
      const inView = cards.filter((c) => {
        const r = c.getBoundingClientRect();
        return r.width > 0 && r.height > 0 && r.bottom > top && r.top < bottom && r.right > 0 && r.left < innerWidth;
      });
      // Full when every card is there, or the cards overflow the scroll area (wherever it is
      // scrolled), or the last card starts below the visible part.
      const below = cards.length > 0 && cards[cards.length - 1].getBoundingClientRect().top >= bottom;
      if (inView.length && (cards.length >= m.total || scroller.scrollHeight > scroller.clientHeight || below)) {
        m.screenfulAt = performance.now();
        m.screenfulTs = b.frameTs;
        m.inView = inView.length;
      }
    }
    if (cards.length >= m.total) m.allAt = performance.now();
  };
  // A frame callback after the frame that met the first screenful: that frame was painted.
  const painted = (ts) => {
    const m = b.m;
    b.frameTs = ts;
    if (m && m.screenfulAt !== null && m.paintedAt === null && ts > m.screenfulTs) m.paintedAt = performance.now();
  };
  window.requestAnimationFrame = (cb) =>
    raf((ts) => {
      painted(ts);
      try {
        cb(ts);
      } finally {
        interactive();
        check();
      }
    });
  // Our own frame loop, so that the checks and the paint mark run in every frame.
  const loop = (ts) => (painted(ts), check(), raf(loop));
  raf(loop);
  const arm = (e) => {
    if (b.m && b.m.t0 === null) b.m.t0 = e.timeStamp;
  };
  for (const type of ['pointerdown', 'touchstart', 'mousedown', 'click']) window.addEventListener(type, arm, { capture: true, passive: true });
  // fpHost.ready is watched as the app sets it.
  let host;
  Object.defineProperty(window, 'fpHost', { configurable: true, get: () => host, set(v) {
    host = v;
    let ready = v.ready;
    Object.defineProperty(v, 'ready', { configurable: true, enumerable: true, get: () => ready, set(x) {
      ready = x;
      if (x && b.readyAt === null) b.readyAt = performance.now();
      interactive();
    } });
  } });
}

// ---- one visit: start, then the three catalogue screens ----
async function frames(page, n) {
  const wait = (n) => new Promise((done) => (function step(k) { k ? requestAnimationFrame(() => step(k - 1)) : done(); })(n));
  await page.evaluate(wait, n);
}

async function shown(page, name, state = 'visible') {
  await page.locator(byName(name)).first().waitFor({ state, timeout: TIMEOUT });
}

// Closes the notices a first visit shows over the board.
async function dismissNotices(page) {
  for (let k = 0; k < 6; k++) {
    const open = page.locator(NOTICE_CLOSERS.map(byName).join(', ')).filter({ visible: true });
    if (!(await open.count())) return;
    await open.first().tap();
    await frames(page, 3);
  }
}

// Waits until the app's frames have written nothing for `quiet` frames in a row.
async function quiet(page, n = 5) {
  await page.evaluate((n) => new Promise((done) => {
    let writes = window.fpHost.writes, still = 0;
    const step = () => {
      if (window.fpHost.writes !== writes) (writes = window.fpHost.writes), (still = 0);
      else if (++still >= n) return done();
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }), n);
}

// One real key on the focused control, measured (see the top of the file).
async function key(page, press, what) {
  await quiet(page);
  await page.waitForTimeout(100);
  await page.evaluate(() => window.__input.arm());
  await press();
  const r = await inputResult(page, what, TIMEOUT);
  await quiet(page);
  r.eventTiming = await eventTiming(page, r);
  return r;
}

// The filter to its first choice and back, then the name typed into the search box, on the full list.
async function asYouType(page, screen, typed) {
  const filters = byName(screen.filters);
  const select = page.locator(`${filters} ${byName(screen.filter)}`);
  await select.focus();
  const choice = await select.evaluate((el) => el.options[1].text);
  const on = [], off = [];
  for (let k = 0; k < TOGGLES; k++) {
    on.push(await key(page, () => page.keyboard.press('ArrowDown'), `${screen.filter}: ${choice}`));
    off.push(await key(page, () => page.keyboard.press('ArrowUp'), `${screen.filter}: all`));
    if (await select.evaluate((el) => el.selectedIndex) !== 0) throw new Error(`${screen.filter}: not back to all`);
  }
  const search = page.locator(`${filters} ${byName('Search')}`);
  await search.tap();
  await quiet(page);
  const keys = [];
  for (const ch of typed) keys.push(await key(page, () => page.keyboard.type(ch), `${screen.filters}: "${ch}" typed`));
  const value = await search.inputValue();
  if (value !== typed) throw new Error(`${screen.filters}: the search box holds "${value}", not "${typed}"`);
  const shown = await page.locator(`${byName(screen.list)} > .pick-card`).evaluateAll((cards) => cards.filter((c) => c.checkVisibility({ visibilityProperty: true })).length);
  return { filter: screen.filter, choice, on, off, typed, keys, shown };
}

async function measureScreen(page, screen, total, typed) {
  await page.locator(byName('AddButton')).tap();
  await shown(page, 'SelectionMenu');
  await frames(page, 3);
  await page.waitForTimeout(300);
  await page.evaluate(({ list, total }) => {
    window.__cb.m = { list, total, t0: null, shownAt: null, screenfulAt: null, screenfulTs: 0, paintedAt: null, allAt: null, inView: 0, steps: 0, lastCount: -1 };
  }, { list: screen.list, total });
  await page.locator(`${byName('SelectionMenu')} ${byName(screen.choice)}`).tap();
  const done = await page
    .waitForFunction(() => window.__cb.m.paintedAt !== null && window.__cb.m.allAt !== null, null, { timeout: TIMEOUT, polling: 100 })
    .then(() => true, () => false);
  const m = await page.evaluate(() => {
    const b = window.__cb;
    const m = b.m;
    b.m = null;
    const end = Math.max(m.allAt ?? performance.now(), m.paintedAt ?? 0);
    const tasks = b.longTasks && b.longTasks.filter(([s, d]) => s + d > m.t0 && s < end).map(([, d]) => d);
    return { ...m, longest: tasks ? Math.max(0, ...tasks) : null };
  });
  if (!done) {
    const shownNow = Math.max(m.lastCount, 0);
    throw new Error(`${screen.choice}: the ${screen.list} list never filled (${shownNow} of ${total} cards after ${TIMEOUT / 1000} s)`);
  }
  await frames(page, 2);
  const typing = await asYouType(page, screen, typed);
  // Back to the board: the menu's back control, then the hub's.
  await page.locator(`${byName(screen.menu)} ${byName('BackButton')}`).first().tap();
  await shown(page, 'SelectionMenu');
  await page.locator(`${byName('SelectionMenu')} ${byName('BackButton')}`).first().tap();
  await shown(page, 'SelectionMenu', 'hidden');
  await frames(page, 3);
  return {
    screen: screen.choice, cards: total, inView: m.inView, steps: m.steps,
    shown: m.shownAt - m.t0, screenful: m.paintedAt - m.t0, all: m.allAt - m.t0, longest: m.longest, typing,
  };
}

async function visit(browser, url, rate, catalogue) {
  const context = await browser.newContext({ viewport: PHONE, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  context.setDefaultTimeout(TIMEOUT);
  const errors = [];
  try {
    await context.route((u) => !u.href.startsWith(url), (route) => route.abort());
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    await page.addInitScript(instrument);
    await page.addInitScript(inputProbe);
    await page.goto(url, { waitUntil: 'commit' });
    const started = await page
      .waitForFunction(() => (window.__cb && window.__cb.interactiveAt !== null) || (window.fpHost && window.fpHost.error), null, { timeout: TIMEOUT, polling: 50 })
      .then(() => true, () => false);
    const error = await page.evaluate(() => (window.fpHost ? window.fpHost.error : 'no fpHost'));
    if (!started || error) throw new Error(`the app did not start: ${error || `not interactive after ${TIMEOUT / 1000} s`}`);
    const start = await page.evaluate(() => ({ readyAt: window.__cb.readyAt, interactiveAt: window.__cb.interactiveAt }));
    await frames(page, 3);
    await dismissNotices(page);
    const cdp = await context.newCDPSession(page);
    if (rate !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    const screens = [];
    for (const screen of SCREENS) screens.push(await measureScreen(page, screen, catalogue[screen.records].length, typedName(catalogue, screen)));
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    return { rate, start, screens };
  } finally {
    await context.close();
  }
}

// ---- statistics and the report ----
const task = (x) => (!Number.isFinite(x) ? 'n/a' : x < 50 ? '<50' : num(x));

// A list built card by card: it grew over many frames, or took far longer than the others.
function markAnimated(visits) {
  for (const screen of SCREENS) {
    const rows = visits.map((v) => v.screens.find((s) => s.screen === screen.choice));
    const typical = median(rows.filter((r) => r.steps < ANIMATED_STEPS).map((r) => r.all));
    for (const r of rows) r.animated = r.steps >= ANIMATED_STEPS || (Number.isFinite(typical) && r.all > 4 * typical && r.all - typical > 500);
  }
}

function report(results) {
  console.log(`Catalogue screens: ${results.chromium}, ${results.runs} runs per speed, median (min–max); site ${results.site}`);
  console.log(`Card counts from ${results.catalogueFrom}`);
  const normal = results.visits.filter((v) => v.rate === 1);
  console.log(`\nStart-up to interactive, empty board, normal CPU speed: ${spread(normal.map((v) => v.start.interactiveAt))} ms` +
    ` (fpHost.ready ${spread(normal.map((v) => v.start.readyAt))} ms)`);
  for (const speed of SPEEDS) {
    const visits = results.visits.filter((v) => v.rate === speed.rate);
    const rows = SCREENS.map((screen) => {
      const of = visits.map((v) => v.screens.find((s) => s.screen === screen.choice));
      return [screen.choice, of[0].cards, spread(of.map((r) => r.inView), (x) => x.toFixed(0)),
        spread(of.map((r) => r.shown)), spread(of.map((r) => r.screenful)),
        spread(of.map((r) => r.all)), spread(of.map((r) => r.longest), task),
        `${of.filter((r) => r.animated).length} of ${of.length}`, ...screenfulTarget(speed.rate, of)];
    });
    table(`${speed.name} (ms)`, ['screen', 'cards', 'on screen', 'list shown', 'first screenful', 'all cards', 'longest task', 'animated runs', 'target', ''], rows);
  }
  console.log('\nFrom the tap\'s first input event. "first screenful" ends at the frame after the one that showed the cards\n' +
    '(it was painted); "all cards" when they are all in the page; long tasks are reported from 50 ms.');
  const animated = results.visits.reduce((s, v) => s + v.screens.filter((r) => r.animated).length, 0);
  console.log(`\n${animated} of ${results.visits.length * SCREENS.length} screen visits looked animated (built card by card: grew over ${ANIMATED_STEPS}+ frames or took over 4× the others); they stay in the medians above.`);
  typingReport(results);
}

// The first screenful's target (CPU slowed 4x), against the median.
function screenfulTarget(rate, rows) {
  if (rate !== 4) return ['', ''];
  const t = median(rows.map((r) => r.screenful));
  return [`≤ ${SCREENFUL_TARGET_MS}`, Number.isFinite(t) ? (t <= SCREENFUL_TARGET_MS ? 'met' : 'MISSED') : ''];
}

function typingReport(results) {
  for (const speed of SPEEDS) {
    const visits = results.visits.filter((v) => v.rate === speed.rate);
    const rows = [];
    for (const screen of SCREENS) {
      const of = visits.map((v) => v.screens.find((s) => s.screen === screen.choice)).filter((r) => r.typing);
      if (!of.length) continue;
      const t = of[0].typing;
      const row = (action, list, shown) => {
        const works = list.map((r) => r.handling + r.appWork);
        const work = median(works);
        return [screen.choice, of[0].cards, action, list.length, spread(list.map((r) => r.fromCommit)), spread(works),
          spread(list.map((r) => r.handling)), spread(list.map((r) => r.changeToNext)), spread(list.map((r) => r.eventTiming)),
          `${list.filter((r) => r.frameIndex === 0).length} of ${list.length}`, `${works.filter((w) => w > FRAME_MS).length}`, shown,
          `≤ ${FRAME_MS}`, Number.isFinite(work) ? (work <= FRAME_MS ? 'met' : 'MISSED') : ''];
      };
      rows.push(row(`${t.filter}: ${t.choice}`, of.flatMap((r) => r.typing.on), ''));
      rows.push(row(`${t.filter}: back to all`, of.flatMap((r) => r.typing.off), ''));
      rows.push(row(`"${t.typed}", key by key`, of.flatMap((r) => r.typing.keys), spread(of.map((r) => r.typing.shown), (x) => x.toFixed(0))));
    }
    table(`Search and filter as you type, ${speed.name}, full catalogue (ms, median (min–max) of every key): input to next frame from the ` +
      'keydown\'s timeStamp to the start of the frame after the one that showed the change; target: its work within one frame (16.7 ms)',
      ['screen', 'cards', 'keys', 'count', 'input to next frame', 'work', 'of it: handlers', 'change frame to next', 'Event Timing', 'shown in 1st frame',
        `work > ${FRAME_MS}`, 'cards left', 'target (work)', 'median'], rows);
  }
  console.log('\n"work": the page\'s key, input and change handlers, then the app\'s frame callbacks up to the frame that showed\n' +
    'the change, with the style and layout forced after each write (paint not counted); "change frame to next": from the start\n' +
    'of that frame to the start of the next (its work, paint and the wait for the display); "shown in 1st frame": keys whose\n' +
    'change the first frame after the key showed; "Event Timing": Chromium\'s keydown duration (its timeStamp to the next paint\n' +
    'after its handlers, 8 ms steps, reported from 16 ms); "cards left": cards shown with the whole name typed. The verdict\n' +
    'compares the median work with the target.');
}

async function main() {
  if (!existsSync(path.join(SITE, 'index.html'))) throw new Error(`${SITE} has no site (index.html missing)`);
  const catalogue = loadCatalogue();
  const server = await serve(SITE);
  const browser = await launchChromium();
  const results = { site: SITE, runs: RUNS, chromium: browser.version(), catalogueFrom: catalogue.from, visits: [] };
  try {
    for (let run = 0; run < RUNS; run++) {
      for (const speed of SPEEDS) results.visits.push(await visit(browser, server.url, speed.rate, catalogue.data));
      process.stderr.write(`run ${run + 1} of ${RUNS} done\n`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
  for (const speed of SPEEDS) markAnimated(results.visits.filter((v) => v.rate === speed.rate));
  report(results);
  if (JSON_OUT) writeFileSync(JSON_OUT, JSON.stringify(results, null, 1));
}

main().catch((e) => {
  console.error(`catalogue_bench: ${e && e.message ? e.message : e}`);
  process.exit(1);
});
