// The board's yardstick: a plain page that draws exactly the app's board for
// a stored board of n tracked materials, with no script. It is the app's own
// page, taken once its whole board is built: the app is opened with that
// board, and when every board panel and every weekday list's day panel is in
// the page and no frame has written for a while, its body (the DOM the
// renderer made) and its head (without scripts and preloads) are written out
// as static HTML beside the site's files, so that the same stylesheets and
// pictures load. The renderer's chunk wrappers (ten list items drawn or
// skipped as one) are left out, as a page written by hand would not have
// them: each list item is skipped on its own while out of view, with the
// height a panel usually has (PLAIN_STYLE). The plain page is then opened
// and compared with the app element by element (tag, class, data-name, shown
// or hidden, inline style, text, picture; a chunk's items read as its list's
// children); any difference stops the benchmark.
//
// The second yardstick, the plain script page: the same head and a small
// classic script that builds the same board, element by element with
// createElement and setAttribute, from a JSON tree of it held in the script
// file (what a page that renders on the client from its data does, without
// the wasm); compared with the app in the same way.
//
// The app's run that made the pages also stores the board's first screen
// (snapshot.js) once the board is built; its stored values, first screen
// included, are what the measured visits of the app start from.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { board, seedBoard } from './boards.mjs';
import { phoneContext } from './common.mjs';

export const BOARD_LIST = '[data-name="VerticalLayout"]';
// The renderer's wrapper of ten list items, and the app's board panels inside them.
export const CHUNK = 'fp-chunk';
export const BOARD_PANELS = `${BOARD_LIST} > .${CHUNK} > [data-name="panel(Clone)"]`;
const TIMEOUT_MS = 300000;
const QUIET_FRAMES = 30;  // frames without a write after which the board counts as built
// The plain page's list items, out of view, are not laid out until near it.
const PLAIN_STYLE = `<style>
.board-list > .panel, .day-list > .day-panel { content-visibility: auto; contain-intrinsic-size: auto 150px; }
.day-list > .day-panel { contain-intrinsic-size: auto 88px; }
</style>`;

// How many board panels and day panels the board of n has.
function expected(n) {
  const copies = JSON.parse(board(n).materialListSave.slice(2));
  return { panels: n, dayPanels: copies.reduce((s, c) => s + c.dayTimeList.length, 0) };
}

// In the app: resolves once the whole board is built (see above).
function whenBuilt({ list, boardPanels, panels, dayPanels, quiet, timeout }) {
  return new Promise((resolve, reject) => {
    const until = performance.now() + timeout;
    let writes = -1;
    let still = 0;
    const count = (selector) => document.querySelectorAll(selector).length;
    const step = () => {
      const h = window.fpHost;
      if (h && h.error) return reject(new Error(`the app did not start: ${h.error}`));
      const built = { panels: count(boardPanels), dayPanels: count(`${list} [data-name="panelDay(Clone)"]`) };
      if (h && h.ready && built.panels === panels && built.dayPanels === dayPanels) {
        still = h.writes === writes ? still + 1 : 0;
        writes = h.writes;
        if (still >= quiet) return resolve(built);
      }
      if (performance.now() > until) return reject(new Error(`board not built: ${JSON.stringify(built)} of ${panels} panels, ${dayPanels} day panels`));
      requestAnimationFrame(step);
    };
    step();
  });
}

// In either page: a line per element of the body, in document order, and
// their SHA-256; the lines themselves only when asked.
async function describe({ withLines, chunk }) {
  const lines = [];
  const walk = (el, depth) => {
    for (let c = el.firstElementChild; c; c = c.nextElementSibling) {
      if (c.tagName === 'SCRIPT') continue;
      if (c.classList.contains(chunk)) {
        walk(c, depth);
        continue;
      }
      let text = '';
      for (const n of c.childNodes) if (n.nodeType === Node.TEXT_NODE) text += n.data;
      const picture = c.tagName === 'IMG' ? c.src : '';
      // Offsets of the scroll views only: reading one inside a list item the browser skips lays it out.
      const scrolled = c.classList.contains('fp-scroll') ? ` scrolled ${c.scrollLeft},${c.scrollTop}` : '';
      lines.push(`${depth} ${c.tagName} .${c.getAttribute('class') ?? ''} [${c.getAttribute('data-name') ?? ''}]` +
        `${c.hidden ? ' hidden' : ''} style=${c.getAttribute('style') ?? ''} text=${JSON.stringify(text)} src=${picture}${scrolled}`);
      walk(c, depth + 1);
    }
  };
  walk(document.body, 0);
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(lines.join('\n')));
  const hex = [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
  return { elements: lines.length, digest: hex, lines: withLines ? lines : null };
}

// In the app: the page as static HTML, without its scripts and their preloads
// and with each chunk's items in its place.
function snapshot({ chunk, style }) {
  // State held in properties only: typed values and chosen options.
  for (const el of document.querySelectorAll('input')) el.setAttribute('value', el.value);
  for (const el of document.querySelectorAll('select'))
    for (const [i, o] of [...el.options].entries()) o.toggleAttribute('selected', i === el.selectedIndex);
  const skipped = (el) => el.tagName === 'SCRIPT' || (el.tagName === 'LINK' && /^(modulepreload|preload)$/i.test(el.rel));
  const head = [...document.head.children].filter((el) => !skipped(el)).map((el) => el.outerHTML);
  const body = document.body.cloneNode(true);
  for (const s of body.querySelectorAll('script')) s.remove();
  for (const c of body.querySelectorAll(`.${chunk}`)) c.replaceWith(...c.childNodes);
  const root = document.documentElement.cloneNode(false);
  return `<!doctype html>\n${root.outerHTML.replace('</html>', '')}\n<head>\n${head.join('\n')}\n${style}\n</head>\n${body.outerHTML}\n</html>\n`;
}

// In the app: the body's elements as [tag, attributes, ...children] (a text as
// a string), without scripts and with each chunk's items in its place.
function bodyTree({ chunk }) {
  const walk = (el) => {
    const out = [el.tagName.toLowerCase(), Object.fromEntries([...el.attributes].map((a) => [a.name, a.value]))];
    if (el.tagName === 'INPUT') out[1].value = el.value;
    for (const n of el.childNodes) {
      if (n.nodeType === Node.TEXT_NODE) out.push(n.data);
      else if (n.nodeType !== Node.ELEMENT_NODE || n.tagName === 'SCRIPT') continue;
      else if (n.classList.contains(chunk)) for (const c of n.childNodes) out.push(c.nodeType === Node.TEXT_NODE ? c.data : walk(c));
      else out.push(walk(n));
    }
    return out;
  };
  return walk(document.body);
}

// The plain script page's script: builds the tree's children into the body
// before itself, then takes itself out.
function scriptPage(tree) {
  return `(() => {
const tree = ${JSON.stringify(tree)};
const build = (node) => {
  const el = document.createElement(node[0]);
  for (const [k, v] of Object.entries(node[1])) el.setAttribute(k, v);
  for (let i = 2; i < node.length; i++) el.append(typeof node[i] === 'string' ? node[i] : build(node[i]));
  return el;
};
const me = document.currentScript;
const all = document.createDocumentFragment();
for (let i = 2; i < tree.length; i++) all.append(typeof tree[i] === 'string' ? tree[i] : build(tree[i]));
me.before(all);
me.remove();
})();
`;
}

// In the app: every stored value, once the board's first screen is stored and good.
function storedWithFirstScreen(timeout) {
  return new Promise((resolve, reject) => {
    const until = performance.now() + timeout;
    const step = async () => {
      const f = window.fpFirstScreen;
      if (f && f.writes > 0 && (await f.check()) === null) {
        const out = {};
        for (let i = 0; i < localStorage.length; i++) out[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
        return resolve(out);
      }
      if (performance.now() > until) return reject(new Error(`no first screen stored: ${f && (await f.check())}`));
      setTimeout(step, 50);
    };
    step();
  });
}

// Fails with the first element where the two pages differ.
function compare(app, plain, n) {
  if (app.digest === plain.digest) return;
  const at = app.lines.findIndex((line, i) => line !== plain.lines[i]);
  const k = at < 0 ? app.lines.length : at;
  throw new Error(`the plain page of ${n} differs from the app's board at element ${k} of ${app.elements} (plain page: ${plain.elements}):\n` +
    `  app:   ${app.lines[k] ?? '(none)'}\n  plain: ${plain.lines[k] ?? '(none)'}`);
}

const made = new Map();  // dir/n -> the page's file name and facts

// The plain page and the plain script page of the board of n in the staged
// site dir (served at url), made once per dir and n: { file, scriptFile,
// elements, storage, bytes, stored } (stored: the app's stored values with
// its first screen).
export async function plainBoard(browser, { url, dir, n }) {
  const key = `${dir}/${n}`;
  if (made.has(key)) return made.get(key);
  const file = `bench-plain-${n}.html`;
  const scriptFile = `bench-script-${n}.html`;
  const appContext = await phoneContext(browser);
  const plainContext = await phoneContext(browser);
  try {
    const page = await appContext.newPage();
    const storage = await seedBoard(page, { url, dir, n });
    await page.goto(url);
    await page.evaluate(whenBuilt, { list: BOARD_LIST, boardPanels: BOARD_PANELS, ...expected(n), quiet: QUIET_FRAMES, timeout: TIMEOUT_MS });
    const app = await page.evaluate(describe, { withLines: false, chunk: CHUNK });
    const stored = await page.evaluate(storedWithFirstScreen, TIMEOUT_MS);
    const html = await page.evaluate(snapshot, { chunk: CHUNK, style: PLAIN_STYLE });
    writeFileSync(path.join(dir, file), html);
    const tree = await page.evaluate(bodyTree, { chunk: CHUNK });
    const scriptJs = scriptFile.replace(/\.html$/, '.js');
    writeFileSync(path.join(dir, scriptJs), scriptPage(tree));
    const body = html.indexOf('<body');
    const bodyTag = html.slice(body, html.indexOf('>', body) + 1);
    writeFileSync(path.join(dir, scriptFile), `${html.slice(0, body)}${bodyTag}<script src="${scriptJs}"></script></body>\n</html>\n`);

    for (const f of [file, scriptFile]) {
      const plainPage = await plainContext.newPage();
      await plainPage.goto(url + f, { waitUntil: 'domcontentloaded', timeout: TIMEOUT_MS });
      const plain = await plainPage.evaluate(describe, { withLines: false, chunk: CHUNK });
      if (plain.digest !== app.digest) {
        const lines = { withLines: true, chunk: CHUNK };
        compare(await page.evaluate(describe, lines), await plainPage.evaluate(describe, lines), `${n} (${f})`);
      }
      await plainPage.close();
    }
    const facts = { file, scriptFile, elements: app.elements, storage, bytes: Buffer.byteLength(html), stored };
    made.set(key, facts);
    return facts;
  } finally {
    await appContext.close();
    await plainContext.close();
  }
}
