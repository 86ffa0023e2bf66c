// Shared by the web benchmarks: the command line, the site measured and its
// staged copy, the phone screen, the bare wasm page, and the medians and
// tables they print.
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
