// The first screen before the program: the board's first screenful as the
// app last drew it, kept in localStorage and painted here, before the wasm is
// fetched, in place of the plain skeleton; the app's frames then take over.
//
// Stored under KEY as JSON: { format, build, until, sum, tree }. It is shown
// only when made by this build (BUILD, written by the build with the service
// worker's version), before the game day it shows ends (until, ms), and when
// every other stored value is still the one it was made from (sum: their
// length and digest, checked off the main thread where it can be): a board
// changed under it (another tab, an older build), a damaged value or an
// element the allow-list below does not know leaves the skeleton in place.
// tree holds elements only as { t: tag, c: class, n: data-name, x: text,
// a: attributes, s: style properties, g: a scroller's gutter, k: children },
// built with createElement and checked values: nothing of it is parsed as
// markup or can run.
//
// Painted, it lies over #app (which the app draws into, unseen) and takes no
// input: a tap on it shows "Starting…". After each of the app's frames
// (frame()), it gives way as soon as the app's own first screenful is the
// same element by element (so every box stays where it was), or once the
// app stops writing (the board differs: the app's is shown as it is).
//
// Written again (frame(), after stored()) once a stored value changed and
// the app's frames have gone quiet, in an idle moment, at most once a second,
// from the board on screen; not while another screen covers the board; and
// when the page is hidden or left, after the app's own save (flush()).
(() => {
  const BUILD = /*@VERSION*/ 'dev';
  const KEY = 'firstScreen';
  const FORMAT = 1;
  // The first screenful at the tallest phone height, in CSS pixels from the app's top.
  const SCREEN = 1000;
  const MAX_NODES = 4000;
  const MAX_DEPTH = 40;
  const QUIET_FRAMES = 2;  // frames without a write after which the app's drawing has settled
  const WRITE_EVERY_MS = 1000;
  const COVER_FRAMES = 60;  // the app's frames after which it is shown as it is in any case

  const TAGS = new Set(['div', 'button', 'img']);
  // Attributes kept, each with the values it may have (strings are whole-matched).
  const PICTURE = /^data\/pictures\/[A-Za-z0-9_\-./%]+$/;
  const ATTRIBUTES = {
    alt: /^[^<>]{0,200}$/,
    src: PICTURE,
    'data-tint': /^$/,
    'data-repeat': /^$/,
    disabled: /^$/,
    'aria-pressed': /^(true|false)$/,
    'aria-disabled': /^true$/,
  };
  // Inline style properties the renderer sets, with their values.
  const COLOUR = /^rgb\(\d{1,3} \d{1,3} \d{1,3}( \/ [0-9.]{1,6})?\)$/;
  const NUMBER = /^-?[0-9]{1,6}(\.[0-9]{1,6})?$/;
  const STYLES = {
    color: COLOUR,
    '--tint': COLOUR,
    '--pic': /^url\("data\/pictures\/[A-Za-z0-9_\-./%]+"\)$/,
    '--value': NUMBER,
    '--word-em': NUMBER,
    '--items': NUMBER,
  };
  const TEXT_MAX = 2000;
  const NAME = /^[A-Za-z0-9_()\- ]{0,80}$/;
  const CLASS = /^[A-Za-z0-9_\- ]{0,200}$/;

  const api = {
    key: KEY,
    build: BUILD,
    state: 'none',  // 'none', 'checking', 'shown', 'taken', or 'ignored: <why>'
    refused: 0,     // taps on the painted screen before the app ran
    attached: false,  // the app runs
    writes: 0,      // snapshots written by this page
  };
  window.fpFirstScreen = api;

  // ---- the stored values it was made from ----
  // Every stored key and value but its own, in key order, with a mark after
  // each (the parts of one text, not joined: a long value is not copied).
  function storedParts() {
    const keys = [];
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (k !== KEY) keys.push(k);
    }
    keys.sort();
    const parts = [];
    for (const k of keys) parts.push(k, '\u0000', localStorage.getItem(k) ?? '', '\u0001');
    return parts;
  }

  // The parts' length and digest, named by its kind: SHA-256 off the main
  // thread where the page may use it (a secure context), else (or when it
  // must be now, the page going away) FNV-1a here.
  function fnvOf(parts) {
    let h = 0x811c9dc5, length = 0;
    for (const text of parts) {
      length += text.length;
      for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193);
    }
    return `fnv:${length}:${(h >>> 0).toString(16)}`;
  }
  async function sumOf(parts, kind = 'sha') {
    if (kind !== 'sha' || !(window.crypto && crypto.subtle)) return fnvOf(parts);
    // Each part encoded straight into one buffer (UTF-8 takes at most 3 bytes a UTF-16 unit).
    let length = 0;
    for (const text of parts) length += text.length;
    const bytes = new Uint8Array(length * 3);
    const encoder = new TextEncoder();
    let at = 0;
    for (const text of parts) at += encoder.encodeInto(text, bytes.subarray(at)).written;
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes.subarray(0, at)));
    return `sha:${length}:${Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('')}`;
  }

  // ---- painting: the tree as elements, every value checked ----
  function damaged(why) {
    throw new Error(why);
  }

  function element(node, depth, count) {
    if (!node || typeof node !== 'object' || Array.isArray(node)) damaged('not an element');
    if (++count.n > MAX_NODES || depth > MAX_DEPTH) damaged('too large');
    if (!TAGS.has(node.t)) damaged(`tag ${node.t}`);
    const el = document.createElement(node.t);
    if (node.c !== undefined) {
      if (typeof node.c !== 'string' || !CLASS.test(node.c)) damaged('class');
      el.className = node.c;
    }
    if (node.n !== undefined) {
      if (typeof node.n !== 'string' || !NAME.test(node.n)) damaged('name');
      el.setAttribute('data-name', node.n);
    }
    if (node.t === 'button') {
      el.type = 'button';
      el.tabIndex = -1;
    }
    if (node.t === 'img') {
      el.alt = '';
      el.draggable = false;
      el.decoding = 'async';
    }
    for (const [name, value] of Object.entries(node.a ?? {})) {
      const allowed = Object.hasOwn(ATTRIBUTES, name) ? ATTRIBUTES[name] : null;
      if (!allowed || typeof value !== 'string' || !allowed.test(value) || value.includes('..')) damaged(`attribute ${name}`);
      el.setAttribute(name, value);
    }
    for (const [name, value] of Object.entries(node.s ?? {})) {
      const allowed = Object.hasOwn(STYLES, name) ? STYLES[name] : null;
      if (!allowed || typeof value !== 'string' || !allowed.test(value) || value.includes('..')) damaged(`style ${name}`);
      el.style.setProperty(name, value);
    }
    if (node.g !== undefined) {
      if (node.g !== 1) damaged('gutter');
      el.style.scrollbarGutter = 'stable';
    }
    if (node.x !== undefined) {
      if (typeof node.x !== 'string' || node.x.length > TEXT_MAX) damaged('text');
      el.append(node.x);
    }
    if (node.k !== undefined) {
      if (!Array.isArray(node.k)) damaged('children');
      for (const kid of node.k) el.append(element(kid, depth + 1, count));
    }
    return el;
  }

  let cover = null;  // the painted screen, while shown
  let shownTree = '';  // its tree as stored
  let coverFrames = 0;

  // A press on the painted screen shows the cue; its click goes nowhere.
  function refuse(e) {
    if (!cover) return;
    e.preventDefault();
    e.stopPropagation();
    if (e.type !== 'pointerdown') return;
    api.refused++;
    cover.querySelector('.fp-starting').hidden = false;
  }

  // The stored snapshot and its tree as elements if it is good for this
  // build, this day and these stored values; else why not ('' when none is stored).
  async function read() {
    let raw = null;
    try {
      raw = localStorage.getItem(KEY);
    } catch {
      return { why: 'no storage' };
    }
    if (raw === null) return { why: '' };
    let snap;
    try {
      snap = JSON.parse(raw);
    } catch {
      return { why: 'damaged' };
    }
    if (!snap || typeof snap !== 'object' || snap.format !== FORMAT) return { why: 'damaged' };
    if (snap.build !== BUILD) return { why: 'another build' };
    if (!(typeof snap.until === 'number' && Date.now() < snap.until)) return { why: 'another day' };
    if (typeof snap.sum !== 'string' || snap.sum !== (await sumOf(storedParts(), snap.sum.slice(0, 3)))) return { why: 'the stored board changed' };
    try {
      return { why: null, snap, app: element(snap.tree, 0, { n: 0 }) };
    } catch (e) {
      return { why: `damaged (${e.message})` };
    }
  }

  // Paints the stored snapshot in place of the skeleton if it is good.
  async function paint() {
    api.state = 'checking';
    let { why, snap, app } = await read();
    // The app came first (it started, or failed, while the stored values were checked): nothing to paint.
    if (api.attached || overtaken) why = why ?? 'the app came first';
    if (why !== null) {
      api.state = 'none';
      if (why) api.state = `ignored: ${why}`;
      return;
    }
    const root = document.getElementById('app');
    app.inert = true;
    cover = document.createElement('div');
    cover.className = 'fp-first-screen';
    cover.setAttribute('aria-busy', 'true');
    const cue = document.createElement('div');
    cue.className = 'fp-starting';
    cue.setAttribute('role', 'status');
    cue.textContent = 'Starting…';
    cue.hidden = true;
    cover.append(app, cue);
    root.replaceChildren();
    root.after(cover);
    document.body.classList.add('fp-first-screen-up');
    // The painted screen is inert: a tap reaches the page around it.
    for (const type of ['pointerdown', 'click']) window.addEventListener(type, refuse, { capture: true });
    shownTree = JSON.stringify(snap.tree);
    api.state = 'shown';
  }

  // ---- the app's board as a tree ----
  // The app's board menu, if it is the screen in front, else null.
  function frontBoard(root) {
    const app = root.querySelector(':scope > .app');
    if (!app) return null;
    let board = null;
    for (const c of app.children) {
      if (c.hidden) continue;
      if (board || !c.classList.contains('board')) return null;
      board = c;
    }
    return board;
  }

  // The tree of el's first screenful: elements shown whose top, with every
  // scroller around it at its start, is above SCREEN; null if the board is
  // not in front or holds what a snapshot does not keep.
  function capture(root) {
    const board = frontBoard(root);
    if (!board) return null;
    const top = root.getBoundingClientRect().top;
    let count = 0;
    const node = (el, scrolled) => {
      const t = el.tagName.toLowerCase();
      if (!TAGS.has(t) || ++count > MAX_NODES) throw new Error(t);
      const n = { t };
      const cls = el.getAttribute('class');
      if (cls) n.c = cls;
      const name = el.getAttribute('data-name');
      if (name !== null) n.n = name;
      const a = {};
      for (const attr of Object.keys(ATTRIBUTES)) {
        const v = attr === 'src' ? el.fpSrc ?? el.getAttribute('src') : el.getAttribute(attr);
        if (v !== null && v !== undefined) a[attr] = v;
      }
      if (t === 'img' && el.alt) a.alt = el.alt;
      if (Object.keys(a).length) n.a = a;
      const s = {};
      for (const p of Object.keys(STYLES)) {
        const v = el.style.getPropertyValue(p).trim();
        if (v) s[p] = v;
      }
      if (Object.keys(s).length) n.s = s;
      const scroller = el.classList.contains('fp-scroll');
      if (scroller && el.offsetWidth - el.clientWidth > 1) n.g = 1;
      const first = el.firstChild;
      if (first && first.nodeType === Node.TEXT_NODE && first.data) n.x = first.data;
      const inner = scroller ? scrolled + el.scrollTop : scrolled;
      const kids = [];
      for (const c of el === app ? [board] : el.children) {
        if (c.hidden) continue;
        if (c.getBoundingClientRect().top + inner - top >= SCREEN) continue;
        kids.push(node(c, inner));
      }
      if (kids.length) n.k = kids;
      return n;
    };
    // The app holds the board alone: the other screens are hidden.
    const app = board.parentElement;
    try {
      return node(app, 0);
    } catch {
      return null;
    }
  }

  // ---- after each of the app's frames ----
  let writeDue = false;
  let quiet = 0;
  let lastWrite = -Infinity;
  let idleAsked = false;
  let dayEnds = () => Date.now() + 24 * 3600 * 1000;
  const idle = window.requestIdleCallback
    ? (f) => window.requestIdleCallback(f, { timeout: 2000 })
    : (f) => setTimeout(f, 50);

  let overtaken = false;
  function takeOver() {
    overtaken = true;
    if (!cover) return;
    cover.remove();
    cover = null;
    shownTree = '';
    document.body.classList.remove('fp-first-screen-up');
    for (const type of ['pointerdown', 'click']) window.removeEventListener(type, refuse, { capture: true });
    api.state = 'taken';
  }

  // The tree and the stored values are read together; the digest follows.
  // Values stored meanwhile leave a snapshot that does not match them: ignored.
  async function write(root, now = false) {
    const tree = capture(root);
    if (!tree) return;  // another screen in front: once the board is back
    writeDue = false;
    lastWrite = performance.now();
    let parts;
    try {
      parts = storedParts();
    } catch {
      return;
    }
    const sum = now ? fnvOf(parts) : await sumOf(parts);
    try {
      const value = JSON.stringify({ format: FORMAT, build: BUILD, until: dayEnds(), sum, tree });
      if (localStorage.getItem(KEY) === value) return;
      localStorage.setItem(KEY, value);
      api.writes++;
    } catch {
      // Full or failing storage: the player's own values come first.
      api.forget();
    }
  }

  // app: { dayEnds() } from the running app.
  api.attach = (app) => {
    api.attached = true;
    dayEnds = app.dayEnds;
    writeDue = true;  // the start may have changed stored values; written if they differ
  };
  // A stored value of the app's changed.
  api.stored = () => {
    writeDue = true;
  };
  // Drops the stored snapshot (the app needs the room); whether there was one.
  api.forget = () => {
    try {
      if (localStorage.getItem(KEY) === null) return false;
      localStorage.removeItem(KEY);
      return true;
    } catch {
      return false;
    }
  };
  // After a frame of the app, which wrote the page or not.
  api.frame = (root, wrote) => {
    quiet = wrote ? 0 : quiet + 1;
    if (cover && (quiet >= QUIET_FRAMES || ++coverFrames >= COVER_FRAMES || (wrote && JSON.stringify(capture(root)) === shownTree)))
      takeOver();
    if (cover || !writeDue || idleAsked || quiet < QUIET_FRAMES || performance.now() - lastWrite < WRITE_EVERY_MS) return;
    idleAsked = true;
    idle(() => {
      idleAsked = false;
      if (quiet >= QUIET_FRAMES) write(root);
    });
  };
  // The page is hidden or goes away, after the app stored what it holds: written now if due.
  api.flush = (root) => {
    if (writeDue && !cover) write(root, true);
  };
  // Why the stored snapshot would not be painted now, or null if it would.
  api.check = async () => (await read()).why;
  api.takeOver = takeOver;
  api.capture = capture;

  paint();
})();
