// The web host's figures, measured in Debian's Chromium through playwright-core:
//   - start: navigation to an interactive board (fpHost.ready, every panel in
//     the page, laid out), against a bare page that only fetches, compiles and
//     instantiates the same .wasm with the same imports;
//   - rebuild: the edit screen's back control (RedoPanelList) and the frame
//     that writes the new board, with style and layout;
//   - idle: scripting time and DOM writes of frames with nothing to do;
//   - heap: the wasm memory (and what the allocator holds of it), the JS heap;
//   - shell: what a first visit transfers: Chromium's own transfer sizes, and
//     the same files fetched again through scripts/serve.mjs as a browser
//     asks for them (brotli, gzip, neither), headers counted.
// Each run is a fresh browser context (empty cache and storage); figures are
// medians of the runs. --parts start leaves the shell out, --parts shell
// measures only it.
//   node bench/web/web_bench.mjs [--site DIR] [--runs N] [--sizes 10,100,...] [--parts start,shell] [--json FILE]
import { rmSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { serve } from '../../scripts/serve.mjs';
import { launchChromium } from '../../tests/browser/chromium.mjs';
import { board } from './boards.mjs';
import { JSON_OUT, SITE, barePage, median, option, phoneContext, stageSite, table } from './common.mjs';
import { BOARD_PANELS as PANELS } from './plain_board.mjs';

const RUNS = Math.max(1, Number(option('runs', 7)));
const SIZES = option('sizes', '10,100,200,1000,10000').split(',').map(Number);
const START_SIZE = 200;  // the start-up target's board
const REBUILDS = 3;      // rebuilds per page: the first, then repeats
const IDLE_MS = 5000;    // idle frames are counted over this long
const REBUILD_TARGET_MS = { 200: 16.7, 1000: 50 };  // by board size
const SHELL_TARGET_BYTES = 378 * 1024;             // the app shell over the wire
const PARTS = String(option('parts', 'start,shell')).split(',');
// Accept-Encoding as Chromium sends it, without brotli, and none.
const ENCODINGS = [['brotli', 'gzip, deflate, br, zstd'], ['gzip', 'gzip, deflate'], ['none', null]];

// ---- statistics and formatting ----
const ms = (x) => (Number.isFinite(x) ? (x >= 100 ? x.toFixed(0) : x >= 10 ? x.toFixed(1) : x.toFixed(2)) + ' ms' : 'n/a');
const us = (x) => (Number.isFinite(x) ? (x * 1000).toFixed(0) + ' µs' : 'n/a');
const mb = (bytes) => (Number.isFinite(bytes) ? (bytes / (1024 * 1024)).toFixed(1) + ' MB' : 'n/a');
const kb = (bytes) => (Number.isFinite(bytes) ? (bytes / 1024).toFixed(1) + ' KB' : 'n/a');
const ratio = (a, b) => (Number.isFinite(a) && Number.isFinite(b) && b > 0 ? (a / b).toFixed(2) + '×' : 'n/a');
const verdict = (ok) => (ok === null ? '' : ok ? 'met' : 'MISSED');

// ---- in-page instrumentation (runs before the page's own scripts) ----
// Wraps requestAnimationFrame to time each frame callback, and notes when the
// app reports ready and when every panel of the stored board is in the page
// (forcing style and layout at that moment).
function instrument({ panels, selector }) {
  const raf = window.requestAnimationFrame.bind(window);
  const b = (window.__bench = { raf, tickStart: 0, ticks: null, readyAt: null, interactiveAt: null, panels: 0 });
  const interactive = () => {
    if (b.interactiveAt !== null || !host || !host.ready) return;
    const count = document.querySelectorAll(selector).length;
    if (count < panels) return;
    void document.body.offsetHeight;
    b.interactiveAt = performance.now();
    b.panels = count;
  };
  window.requestAnimationFrame = (cb) =>
    raf((ts) => {
      const t0 = performance.now();
      b.tickStart = t0;
      try {
        cb(ts);
      } finally {
        if (b.ticks) b.ticks.push(performance.now() - t0);
        interactive();
      }
    });
  let host;
  Object.defineProperty(window, 'fpHost', {
    configurable: true,
    get: () => host,
    set(v) {
      host = v;
      let ready = v.ready;
      Object.defineProperty(v, 'ready', {
        configurable: true,
        enumerable: true,
        get: () => ready,
        set(x) {
          ready = x;
          if (x && b.readyAt === null) b.readyAt = performance.now();
          interactive();
        },
      });
    },
  });
}

// The floor of the idle measure: a page whose one frame callback does nothing.
const FLOOR_PAGE = `<!doctype html>
<meta charset="utf-8"><title>empty frames</title>
<script>
window.fpHost = { frames: 0, writes: 0 };
const tick = () => { window.fpHost.frames++; requestAnimationFrame(tick); };
requestAnimationFrame(tick);
</script>
`;

// ---- one measured visit ----
// Seeds localStorage before the app's scripts run; false when it does not fit.
async function seed(page, entries) {
  await page.addInitScript((entries) => {
    if (sessionStorage.getItem('fp-bench-seeded')) return;
    sessionStorage.setItem('fp-bench-seeded', '1');
    localStorage.clear();
    try {
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    } catch (e) {
      window.__seedError = `${e.name}: ${e.message}`;
    }
  }, entries);
}

async function waitInteractive(page) {
  await page.waitForFunction(
    () => window.__bench.interactiveAt !== null || (window.fpHost && window.fpHost.error),
    null,
    { timeout: 180000, polling: 50 },
  );
  const error = await page.evaluate(() => window.fpHost.error);
  if (error) throw new Error(`the app did not start: ${error}`);
}

async function visitApp(browser, url, n) {
  const context = await phoneContext(browser);
  const errors = [];
  try {
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    await seed(page, board(n));
    await page.addInitScript(instrument, { panels: n, selector: PANELS });
    await page.goto(url, { waitUntil: 'commit' });
    await page.waitForFunction(() => window.__bench && document.readyState !== 'loading');
    const seedError = await page.evaluate(() => window.__seedError || null);
    if (seedError) return { n, unstorable: seedError, bytes: board(n).materialListSave.length };
    await waitInteractive(page);
    const start = await page.evaluate(() => {
      const wasm = performance.getEntriesByType('resource').find((e) => e.name.endsWith('.wasm'));
      return { readyAt: window.__bench.readyAt, interactiveAt: window.__bench.interactiveAt, panels: window.__bench.panels, wasmFetched: wasm ? wasm.responseEnd : NaN };
    });
    await page.waitForTimeout(1000);
    const cdp = await context.newCDPSession(page);
    const idle = await idleFrames(page, cdp);
    const heap = await heaps(page, cdp);
    const rebuild = await rebuilds(page, n);
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    return { n, start, idle, heap, rebuild };
  } finally {
    await context.close();
  }
}

async function visitBare(browser, url) {
  const context = await phoneContext(browser);
  try {
    const page = await context.newPage();
    await page.goto(url + 'bench-bare.html', { waitUntil: 'commit' });
    await page.waitForFunction(() => window.__bare, null, { timeout: 60000, polling: 50 });
    return await page.evaluate(() => window.__bare.at);
  } finally {
    await context.close();
  }
}

async function visitFloor(browser, url) {
  const context = await phoneContext(browser);
  try {
    const page = await context.newPage();
    await page.addInitScript(instrument, { panels: 0, selector: PANELS });
    await page.goto(url + 'bench-floor.html');
    await page.waitForTimeout(1000);
    return await idleFrames(page, await context.newCDPSession(page));
  } finally {
    await context.close();
  }
}

// Frames with nothing to do: DevTools' script time per frame over IDLE_MS, the
// in-page time of each frame callback, and what the frames wrote.
async function idleFrames(page, cdp) {
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  await page.evaluate(() => {
    const b = window.__bench;
    b.mutations = 0;
    b.observer = new MutationObserver((list) => (b.mutations += list.length));
    b.observer.observe(document.getElementById('app') || document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    b.frames0 = window.fpHost.frames;
    b.writes0 = window.fpHost.writes;
    b.ticks = [];
  });
  const before = await metric();
  await page.waitForTimeout(IDLE_MS);
  const after = await metric();
  const r = await page.evaluate(() => {
    const b = window.__bench;
    b.observer.disconnect();
    const ticks = b.ticks;
    b.ticks = null;
    return { frames: window.fpHost.frames - b.frames0, writes: window.fpHost.writes - b.writes0, mutations: b.mutations, ticks };
  });
  await cdp.send('Performance.disable');
  const sorted = [...r.ticks].sort((a, b) => a - b);
  return {
    frames: r.frames,
    writes: r.writes,
    mutations: r.mutations,
    scriptMsPerFrame: ((after.ScriptDuration - before.ScriptDuration) * 1000) / r.frames,
    tickMean: r.ticks.reduce((s, x) => s + x, 0) / r.ticks.length,
    tickP95: sorted[Math.floor(sorted.length * 0.95)],
  };
}

// The wasm memory and what the allocator holds of it; the JS heap after a collection.
async function heaps(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const js = await cdp.send('Runtime.getHeapUsage');
  const wasm = await page.evaluate(() => (window.fpHost.memory ? window.fpHost.memory() : null));
  return { jsUsed: js.usedSize, jsTotal: js.totalSize, ...(wasm || {}) };
}

// The rebuild the player causes by leaving the edit screen: the back control's
// click (RedoPanelList runs in it) plus the next frame with its DOM writes and
// a forced style and layout. `wall` also counts the wait for that frame.
async function rebuilds(page, n) {
  return page.evaluate(
    async ({ repeats, selector, n }) => {
      const b = window.__bench;
      const h = window.fpHost;
      const frame = () => new Promise((r) => b.raf(r));
      const out = [];
      for (let k = 0; k < repeats; k++) {
        const open = document.querySelector(`${selector} [data-name="Open"]`);
        if (!open) throw new Error('no panel to open');
        open.click();
        for (let f = 0; f < 3; f++) await frame();
        const menu = document.querySelector('[data-name="PanelEditMenu"]');
        if (!menu || menu.hidden) throw new Error('the edit screen did not open');
        const back = menu.querySelector(':scope > [data-name="Back"]');
        await frame();
        const writes = h.writes;
        const t0 = performance.now();
        back.click();
        const t1 = performance.now();
        const [t2, frameMs, applyMs, words] = await new Promise((resolve) => {
          const check = () => {
            if (h.writes === writes) return b.raf(check);
            void document.body.offsetHeight;
            resolve([performance.now(), h.frameMs, h.applyMs, h.applyWords]);
          };
          b.raf(check);
        });
        const frameStart = b.tickStart;
        for (let f = 0; f < 3; f++) await frame();
        const panels = document.querySelectorAll(selector).length;
        if (panels !== n || !menu.hidden) throw new Error(`after the rebuild: ${panels} panels, edit screen ${menu.hidden ? 'hidden' : 'shown'}`);
        out.push({ click: t1 - t0, frame: t2 - frameStart, work: t1 - t0 + (t2 - frameStart), wall: t2 - t0, frameMs, applyMs, words });
      }
      return out;
    },
    { repeats: REBUILDS, selector: PANELS, n },
  );
}

// ---- the first visit's transfers ----
const KINDS = [
  ['html', /\.html$|\/$/], ['js', /\.m?js$/], ['css', /\.css$/], ['wasm', /\.wasm$/], ['data', /\.data$|\.json$|\.webmanifest$/],
  ['pictures', /\.(svg|png|jpg|webp)$/], ['sounds', /\.(wav|ogg|mp3)$/],
];
const kindOf = (url) => (KINDS.find(([, re]) => re.test(new URL(url).pathname)) || ['other'])[0];

async function firstVisit(browser, url) {
  const context = await phoneContext(browser);
  const seen = [];
  context.on('requestfinished', async (request) => {
    seen.push(
      (async () => {
        const sizes = await request.sizes();
        const response = await request.response();
        const headers = response ? await response.allHeaders() : {};
        return {
          url: request.url(),
          worker: Boolean(request.serviceWorker()),
          body: sizes.responseBodySize,
          headers: sizes.responseHeadersSize + sizes.requestHeadersSize,
          encoding: headers['content-encoding'] || null,
        };
      })(),
    );
  });
  try {
    const page = await context.newPage();
    await page.addInitScript(instrument, { panels: 0, selector: PANELS });
    await page.goto(url);
    await waitInteractive(page);
    // The service worker's install caches every staged file.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(1500);
    const requests = await Promise.all(seen);
    return requests.filter((r) => r.url.startsWith(url));
  } finally {
    await context.close();
  }
}

// One GET of `url` with that Accept-Encoding: the bytes of the status line,
// the headers and the body as they came (still encoded).
function wireBytes(url, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding ? { 'accept-encoding': acceptEncoding } : {};
    http.get(url, { headers }, (res) => {
      let bytes = `HTTP/1.1 ${res.statusCode} ${res.statusMessage}\r\n\r\n`.length;
      for (let i = 0; i < res.rawHeaders.length; i += 2) bytes += `${res.rawHeaders[i]}: ${res.rawHeaders[i + 1]}\r\n`.length;
      res.on('data', (c) => (bytes += c.length));
      res.on('end', () => (res.statusCode === 200 ? resolve(bytes) : reject(new Error(`${url}: ${res.statusCode}`))));
      res.on('error', reject);
    }).on('error', reject);
  });
}

async function transfers(requests) {
  const sum = (list, f) => list.reduce((s, r) => s + f(r), 0);
  const page = requests.filter((r) => !r.worker);
  const worker = requests.filter((r) => r.worker);
  const rows = [];
  for (const [kind] of [...KINDS, ['other']]) {
    const list = page.filter((r) => kindOf(r.url) === kind);
    if (!list.length) continue;
    const wire = {};
    for (const [name, accept] of ENCODINGS) {
      wire[name] = 0;
      for (const r of list) wire[name] += await wireBytes(r.url, accept);
    }
    rows.push({
      kind,
      files: list.length,
      body: sum(list, (r) => r.body),
      chromium: sum(list, (r) => r.body + r.headers),
      encodings: [...new Set(list.map((r) => r.encoding || 'none'))].join(', '),
      wire,
    });
  }
  return { rows, worker: { files: worker.length, body: sum(worker, (r) => r.body), wire: sum(worker, (r) => r.body + r.headers) } };
}

// ---- the whole run ----
async function main() {
  statSync(path.join(SITE, 'farm_planner.wasm'));
  const dir = stageSite({ 'bench-bare.html': barePage(), 'bench-floor.html': FLOOR_PAGE });
  const server = await serve(dir);
  const browser = await launchChromium();
  const results = { site: SITE, runs: RUNS, chromium: browser.version(), sizes: {}, bare: [], floor: [] };
  try {
    // Warm the server's file cache and the browser's process once, unmeasured.
    await visitBare(browser, server.url);
    for (let run = 0; PARTS.includes('start') && run < RUNS; run++) {
      for (const n of SIZES) {
        if (results.sizes[n] && results.sizes[n].unstorable) continue;
        const r = await visitApp(browser, server.url, n);
        if (r.unstorable) {
          results.sizes[n] = r;
          continue;
        }
        (results.sizes[n] ??= { runs: [] }).runs.push(r);
        if (n === START_SIZE) results.bare.push(await visitBare(browser, server.url));
      }
      results.floor.push(await visitFloor(browser, server.url));
      process.stderr.write(`run ${run + 1} of ${RUNS} done\n`);
    }
    if (PARTS.includes('shell')) results.shell = await transfers(await firstVisit(browser, server.url));
  } finally {
    await browser.close();
    await server.close();
    rmSync(dir, { recursive: true, force: true });
  }
  report(results);
  if (JSON_OUT) writeFileSync(JSON_OUT, JSON.stringify(results, null, 1));
}

function report(results) {
  const sizes = Object.keys(results.sizes).map(Number).sort((a, b) => a - b);
  const runsOf = (n) => (results.sizes[n] && results.sizes[n].runs) || [];
  const med = (n, f) => median(runsOf(n).map(f));
  console.log(`Web host: ${results.chromium}, ${results.runs} runs, medians; site ${results.site}`);

  if (PARTS.includes('start')) reportStart(results, sizes, runsOf, med);
  if (results.shell) reportShell(results.shell);
}

function reportStart(results, sizes, runsOf, med) {
  const bare = median(results.bare);
  const ready200 = med(START_SIZE, (r) => r.start.interactiveAt);
  table(
    'Start: navigation to an interactive board (ready, every panel in the page, laid out)',
    ['tracked', 'interactive', 'fpHost.ready', 'wasm fetched', 'per material (vs 10)'],
    sizes.map((n) => {
      if (results.sizes[n].unstorable) return [n, `not storable: ${results.sizes[n].unstorable.split(':')[0]}, ${mb(results.sizes[n].bytes)} list`, '', '', ''];
      const t = med(n, (r) => r.start.interactiveAt);
      const perMaterial = n > 10 ? us((t - med(10, (r) => r.start.interactiveAt)) / (n - 10)) : '';
      return [n, ms(t), ms(med(n, (r) => r.start.readyAt)), ms(med(n, (r) => r.start.wasmFetched)), perMaterial];
    }),
  );
  table('Start target', ['figure', 'value', 'target', 'ratio', ''], [
    ['bare page: fetch, compile, instantiate the .wasm', ms(bare), '', '', ''],
    [`interactive board, ${START_SIZE} tracked`, ms(ready200), '≤ 2× bare', ratio(ready200, bare), verdict(Number.isFinite(ready200) ? ready200 <= 2 * bare : null)],
  ]);

  table(
    'Rebuild (edit screen back control: RedoPanelList, the frame writing the DOM, style and layout); target 16.7 ms with 200 tracked, 50 ms with 1,000',
    ['tracked', 'first', 'repeated', 'of it: click', 'frame+layout', 'C++ frame', 'DOM apply', 'wall (with wait)', 'per material', 'target', ''],
    sizes.filter((n) => runsOf(n).length).map((n) => {
      const first = med(n, (r) => r.rebuild[0].work);
      const rest = med(n, (r) => median(r.rebuild.slice(1).map((x) => x.work)));
      const m = (f) => med(n, (r) => median(r.rebuild.map(f)));
      const target = REBUILD_TARGET_MS[n];
      return [n, ms(first), ms(rest), ms(m((x) => x.click)), ms(m((x) => x.frame)), ms(m((x) => x.frameMs)), ms(m((x) => x.applyMs)),
        ms(m((x) => x.wall)), us(rest / n), target ? `≤ ${ms(target)}` : '', verdict(target ? Math.max(first, rest) <= target : null)];
    }),
  );

  const floor = median(results.floor.map((r) => r.scriptMsPerFrame));
  table(
    `Idle frame (${IDLE_MS / 1000} s of frames with nothing to do); target 0 writes and < 0.2 ms of scripting.\n` +
      `"Script per frame" is DevTools' script duration over the frames; "above floor" subtracts the same figure of a page whose frame callback does nothing (${ms(floor)})`,
    ['tracked', 'frames', 'DOM writes', 'mutations', 'script per frame', 'above floor', 'frame callback mean', 'p95', 'target'],
    sizes.filter((n) => runsOf(n).length).map((n) => {
      const script = med(n, (r) => r.idle.scriptMsPerFrame);
      const writes = Math.max(...runsOf(n).map((r) => r.idle.writes));
      const mutations = Math.max(...runsOf(n).map((r) => r.idle.mutations));
      const ok = writes === 0 && script < 0.2;
      return [n, med(n, (r) => r.idle.frames).toFixed(0), `${writes} (max)`, `${mutations} (max)`, ms(script), ms(script - floor),
        ms(med(n, (r) => r.idle.tickMean)), ms(med(n, (r) => r.idle.tickP95)),
        ok ? 'met' : writes === 0 && script - floor < 0.2 ? 'MISSED (met above floor)' : 'MISSED'];
    }),
  );

  table(
    'Memory after start-up; target < 32 MB of wasm heap with 1,000 tracked',
    ['tracked', 'wasm memory', 'allocator arena', 'allocator in use', 'JS heap used', 'JS heap total', 'target'],
    sizes.filter((n) => runsOf(n).length).map((n) => {
      const wasm = med(n, (r) => r.heap.wasmBytes);
      return [n, mb(wasm), mb(med(n, (r) => r.heap.arena)), mb(med(n, (r) => r.heap.inUse)), mb(med(n, (r) => r.heap.jsUsed)),
        mb(med(n, (r) => r.heap.jsTotal)), n === 1000 ? verdict(wasm < 32 * 1024 * 1024) : ''];
    }),
  );

}

function reportShell({ rows, worker }) {
  const total = (f) => rows.reduce((s, r) => s + f(r), 0);
  const wire = (name) => total((r) => r.wire[name]);
  table(
    'First visit, no stored board: what the page loads. "Chromium" is its own transfer (bodies as sent, both ways\' headers; ' +
      'the encodings it got); the last three are the same files fetched again through the server as a browser asks for them ' +
      '(Accept-Encoding with brotli, gzip only, none), status line, headers and body',
    ['kind', 'files', 'Chromium', 'encodings', 'bodies', 'brotli', 'gzip', 'none'],
    [...rows.map((r) => [r.kind, r.files, kb(r.chromium), r.encodings, kb(r.body), kb(r.wire.brotli), kb(r.wire.gzip), kb(r.wire.none)]),
      ['app shell (all of the above)', total((r) => r.files), kb(total((r) => r.chromium)), '', kb(total((r) => r.body)),
        kb(wire('brotli')), kb(wire('gzip')), kb(wire('none'))],
      ['service worker install (cache of every staged file)', worker.files, kb(worker.wire), '', kb(worker.body), '', '', '']],
  );
  table('The shell on a first visit, over the wire', ['as the browser asks', 'bytes', 'target', ''],
    ENCODINGS.slice(0, 2).map(([name]) => [name, `${wire(name).toLocaleString('en')} (${kb(wire(name))})`, `≤ ${kb(SHELL_TARGET_BYTES)}`,
      verdict(wire(name) <= SHELL_TARGET_BYTES)]));
}

main().catch((e) => {
  console.error(e && e.stack ? e.stack : e);
  process.exit(1);
});
