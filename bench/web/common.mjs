// Shared by the web benchmarks: the command line, the site measured and its
// staged copy, the phone screen, the bare wasm page, the in-page measure of
// input to the next frame, and the medians and tables they print.
import { mkdtempSync, readdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');

// The value after --name on the command line, or the fallback.
export function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

export const SITE = path.resolve(option('site', process.env.FP_SITE || path.join(repo, 'build/web/site')));
export const JSON_OUT = option('json', null);
export const PHONE = { width: 390, height: 844 };

// A fresh browser context on the phone screen: touch, 2× pixels, empty cache and storage.
export function phoneContext(browser) {
  return browser.newContext({ viewport: PHONE, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
}

// The site's files (links to its entries) plus the benchmark's own pages
// ({ file: html }) in a temporary folder, served as one site.
export function stageSite(pages) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'fp-web-bench-'));
  for (const entry of readdirSync(SITE)) symlinkSync(path.join(SITE, entry), path.join(dir, entry));
  for (const [file, html] of Object.entries(pages)) writeFileSync(path.join(dir, file), html);
  return dir;
}

// The bare page: the site's .wasm fetched, compiled and instantiated with
// stand-ins for its imports; sets window.__bare.at (performance.now()) when done.
export function barePage() {
  const module = new WebAssembly.Module(readFileSync(path.join(SITE, 'farm_planner.wasm')));
  const imports = WebAssembly.Module.imports(module).map((i) => [i.module, i.name, i.kind]);
  if (imports.some(([, , kind]) => kind !== 'function')) throw new Error('the bare page only stands in for imported functions');
  return `<!doctype html>
<meta charset="utf-8"><title>wasm alone</title>
<script type="module">
const imports = {};
for (const [m, n] of ${JSON.stringify(imports)}) (imports[m] ??= {})[n] = () => 0;
const { instance } = await WebAssembly.instantiateStreaming(fetch('farm_planner.wasm', { credentials: 'same-origin' }), imports);
window.__bare = { at: performance.now(), exports: Object.keys(instance.exports).length };
</script>
`;
}

export function median(values) {
  const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return NaN;
  const m = v.length >> 1;
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// A time in ms with three significant figures, and a set of runs as "median (min–max)".
export const num = (x) => (!Number.isFinite(x) ? 'n/a' : x >= 100 ? x.toFixed(0) : x >= 10 ? x.toFixed(1) : x.toFixed(2));
export function spread(values, f = num) {
  const v = values.filter(Number.isFinite);
  if (!v.length) return 'n/a';
  return `${f(median(v))} (${f(Math.min(...v))}–${f(Math.max(...v))})`;
}

export function table(title, head, rows) {
  const widths = head.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  const line = (cells) => '| ' + cells.map((c, i) => String(c).padEnd(widths[i])).join(' | ') + ' |';
  console.log(`\n${title}`);
  console.log(line(head));
  console.log('|' + widths.map((w) => '-'.repeat(w + 2)).join('|') + '|');
  for (const r of rows) console.log(line(r));
}

// ---- input to the next frame (runs in the page before its own scripts) ----
// window.__input.arm(shown) starts a measure, taken by the next real input:
//   start: the timeStamp of its first event (pointerdown, touchstart,
//   mousedown, keydown or click); commit: the timeStamp of its click (the
//   release of a tap), else start (a key); handledAt: when the page's last
//   click, input or change handler of it had run (a listener on window, after
//   the app's on #app); then every frame from the input on: its begin time,
//   when its first callback started, the app's frame callback in it (its
//   duration, whether it wrote the DOM, and the style and layout forced right
//   after a write), and whether shown() held at the frame's start or after
//   one of its callbacks.
// The frame that showed the change: with shown(), the first where it held;
// without, the last app frame after handledAt that wrote the DOM before QUIET
// app frames in a row wrote nothing (the first app frame after handledAt when
// none wrote). Its paint is taken as done when the next frame starts.
// window.__input.result resolves with the measure (ms, performance.now()
// time) once that frame has started. window.__input.eventTiming(from, to):
// the longest Event Timing duration (timeStamp to the next paint after its
// handlers, 8 ms steps, reported from 16 ms) of the events with a timeStamp
// from `from` to `to`. window.__input.longTasks(from, to): the longest and
// the summed duration of the main-thread tasks of 50 ms or more (Long Tasks
// API; shorter ones are not reported) that end after `from` and by `to`, and
// how many.
export function inputProbe() {
  const QUIET = 3;
  const raf = window.requestAnimationFrame.bind(window);
  const now = () => performance.now();
  let m = null;
  let lastTs = -1;
  const holds = () => {
    try {
      return Boolean(m.shown());
    } catch {
      return false;
    }
  };
  // The index of the frame that showed the change, or null while not known yet.
  function changeFrame() {
    const f = m.frames;
    if (m.shown) {
      const i = f.findIndex((x) => x.shownAtStart || x.shown);
      return i < 0 ? null : i;
    }
    if (m.handledAt === null) return null;
    let first = null, wrote = null, quiet = 0;
    for (let i = 0; i < f.length; i++) {
      if (!f[i].app || f[i].app.at < m.handledAt) continue;
      first ??= i;
      if (f[i].app.wrote) (wrote = i), (quiet = 0);
      else if (++quiet >= QUIET) return wrote ?? first;
    }
    return null;
  }
  function settle() {
    const i = changeFrame();
    if (i === null) return;
    const f = m.frames;
    const next = f.findIndex((x, k) => k > i && x.ts > f[i].ts);
    if (next < 0) return;
    const d = m;
    m = null;
    const commit = d.commit ?? d.start;
    const handled = d.handledAt ?? d.handlerStart;
    const app = f.slice(0, i + 1).filter((x) => x.app && x.app.at >= handled);
    d.resolve({
      type: d.type,
      start: d.start,
      commit,
      fromStart: f[next].start - d.start,
      fromCommit: f[next].start - commit,
      handled: (d.handledAt ?? NaN) - commit,
      handling: (d.handledAt ?? NaN) - d.handlerStart,
      changeStart: f[i].start - commit,
      frame: f[i].app ? f[i].app.ms + f[i].app.layoutMs : NaN,
      changeToNext: f[next].start - f[i].start,
      appWork: app.reduce((s, x) => s + x.app.ms + x.app.layoutMs, 0),
      wrote: app.some((x) => x.app.wrote),
      frameIndex: i,
    });
  }
  const begin = (ts) => {
    if (ts === lastTs) return;
    lastTs = ts;
    if (!m || m.start === null) return;
    m.frames.push({ ts, start: now(), app: null, shownAtStart: m.shown ? holds() : false, shown: false });
    settle();
  };
  const timings = [];
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) timings.push([e.startTime, e.duration]);
      timings.splice(0, Math.max(0, timings.length - 200));
    }).observe({ type: 'event', durationThreshold: 16, buffered: true });
  } catch {
    // No Event Timing: eventTiming() answers NaN.
  }
  const longTasks = [];
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) longTasks.push([e.startTime, e.duration]);
      longTasks.splice(0, Math.max(0, longTasks.length - 200));
    }).observe({ type: 'longtask', buffered: true });
  } catch {
    longTasks.push(null);  // no Long Tasks API: longTasks() answers NaN
  }
  window.__input = {
    arm(shown = null) {
      if (shown && shown()) throw new Error('the change shows before the input');
      let resolve;
      this.result = new Promise((r) => (resolve = r));
      m = { start: null, commit: null, type: null, handlerStart: null, handledAt: null, frames: [], shown, resolve };
    },
    result: null,
    eventTiming(from, to) {
      const d = timings.filter(([t]) => t >= from - 0.5 && t <= to + 0.5).map(([, d]) => d);
      return d.length ? Math.max(...d) : NaN;
    },
    longTasks(from, to) {
      if (longTasks[0] === null) return { longest: NaN, total: NaN, count: NaN };
      const d = longTasks.filter(([s, d]) => s + d > from && s + d <= to).map(([, d]) => d);
      return { longest: d.length ? Math.max(...d) : 0, total: d.reduce((a, b) => a + b, 0), count: d.length };
    },
  };
  window.requestAnimationFrame = (cb) =>
    raf((ts) => {
      begin(ts);
      const h = window.fpHost;
      const frames0 = h && h.frames, writes0 = h && h.writes;
      const t0 = now();
      try {
        cb(ts);
      } finally {
        const cur = m && m.start !== null ? m.frames[m.frames.length - 1] : null;
        if (cur && cur.ts === ts) {
          if (h && h.frames !== frames0) {
            const t1 = now();
            const wrote = h.writes !== writes0;
            if (wrote) void document.body.offsetHeight;
            cur.app = { at: t0, ms: t1 - t0, layoutMs: now() - t1, wrote };
          }
          if (m.shown && !cur.shown) cur.shown = holds();
        }
      }
    });
  // Every frame is seen, whatever the page's own callbacks.
  const loop = (ts) => (begin(ts), raf(loop));
  raf(loop);
  for (const type of ['pointerdown', 'touchstart', 'mousedown', 'keydown', 'click'])
    window.addEventListener(type, (e) => {
      if (m && m.start === null) (m.start = e.timeStamp), (m.type = type), (m.handlerStart = now());
    }, { capture: true, passive: true });
  for (const type of ['click', 'input', 'change'])
    window.addEventListener(type, (e) => {
      if (!m || m.start === null) return;
      m.handledAt = now();
      if (type === 'click' && m.commit === null) m.commit = e.timeStamp;
    }, { passive: true });
}

// The measure armed in the page (window.__input.arm) once it is done, or an error after ms.
export async function inputResult(page, what, ms = 60000) {
  let timer;
  const r = await Promise.race([
    page.evaluate(() => window.__input.result),
    new Promise((resolve) => (timer = setTimeout(resolve, ms, null))),
  ]).finally(() => clearTimeout(timer));
  if (!r) throw new Error(`${what}: no frame showed the change within ${ms / 1000} s`);
  return r;
}

// The Event Timing figure of a measure's events (see inputProbe), once reported.
export async function eventTiming(page, r, waitMs = 300) {
  const until = Date.now() + waitMs;
  for (;;) {
    const d = await page.evaluate(([a, b]) => window.__input.eventTiming(a, b), [r.start, r.commit]);
    if (Number.isFinite(d) || Date.now() > until) return d;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
