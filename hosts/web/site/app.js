// Starts the WebAssembly core, runs the frame loop and forwards the page's
// events (taps, typing, scrolling, the back key, visibility) to it.
import createFarmPlanner from './farm_planner.js';
import { installBackupRestore } from './backup.js';
import { installExportSave } from './export.js';
import { installImportPicker } from './import.js';
import { KEPT_UNDER, Kind, Renderer } from './renderer.js';
import { createServices } from './services.js';

const HOME = '/home/web';
const SCROLL_STOP_MS = 100;

// The wasm compiles while the rest of the page starts (the glue would fetch it
// only once it runs); index.html preloads the file.
async function compileWasm(url) {
  try {
    return await WebAssembly.compileStreaming(fetch(url, { credentials: 'same-origin' }));
  } catch {
    // A server that does not send application/wasm: compile from the bytes.
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
    return WebAssembly.compile(await response.arrayBuffer());
  }
}
const compiling = compileWasm(new URL('farm_planner.wasm', import.meta.url));
compiling.catch(() => {});  // reported by boot()

const root = document.getElementById('app');
const toastLayer = document.getElementById('toasts');
// The board's first screen painted before the program (snapshot.js), if that script ran.
const firstScreen = window.fpFirstScreen ?? null;

// What the page did, for tests and for a look from the console.
const record = {
  ready: false,
  error: null,
  frames: 0,   // frames stepped
  writes: 0,   // frames that changed the page
  applyMs: 0,  // time the last write took in JavaScript (DOM work, before layout)
  applyWords: 0,
  runs: 0,     // runs started (a quit starts a new one)
  log: [],
  opened: [],
  clipboard: null,
  keyboards: [],
  notices: [],
  offered: [],  // names of files handed to the player
  lasting: [],
  sounds: [],
  // When each start-up step ended (performance.now(), from navigation).
  startup: { script: performance.now() },
};
window.fpHost = record;

function showError(message) {
  record.error = message;
  console.error(`Farm Planner cannot start: ${message}`);
  firstScreen?.takeOver();
  const box = document.createElement('div');
  box.className = 'fp-error';
  box.setAttribute('role', 'alert');
  const title = document.createElement('strong');
  title.textContent = 'Farm Planner cannot start';
  const body = document.createElement('pre');
  body.textContent = message;
  box.append(title, body);
  root.replaceChildren(box);
}

// Mounts the home folder and loads it from IndexedDB while the wasm is still
// loading: the module holds its start (a run dependency) until the folder is in.
function mountHome(M) {
  const FS = M.FS;
  FS.mkdirTree(HOME);
  let idb = null;
  try {
    idb = window.indexedDB;
  } catch {
    // Site data blocked: the home folder stays in memory.
  }
  if (!FS.filesystems.IDBFS || !idb) return;
  try {
    FS.mount(FS.filesystems.IDBFS, {}, HOME);
  } catch (e) {
    console.warn(`home folder kept in memory only: ${e}`);
    return;
  }
  M.addRunDependency('fp-home');
  let done = false;
  const loaded = (err) => {
    if (done) return;
    done = true;
    if (err) console.warn(`home folder kept in memory only: ${err}`);
    else M.fpHomePersistent = true;
    record.startup.home = performance.now();
    M.removeRunDependency('fp-home');
  };
  try {
    FS.syncfs(true, loaded);
  } catch (e) {
    loaded(e);
  }
}

// s as UTF-8 in the wasm heap for the length of fn(p, n): n bytes at p, then
// a NUL; a callee that takes n sees all of s, a NUL inside included.
function withString(M, s, fn) {
  const n = M.lengthBytesUTF8(s);
  const p = M._malloc(n + 1);
  M.stringToUTF8(s, p, n + 1);
  try {
    fn(p, n);
  } finally {
    M._free(p);
  }
}

// Press and hold on a button with data-repeat: its tap repeats after
// HOLD_DELAY_MS, then every HOLD_STEPS_MS, faster the longer it is held,
// until the pointer lifts, leaves or is cancelled, or the page loses focus.
// A short press is the click's one tap; the click after a held press adds none.
const HOLD_DELAY_MS = 400;
const HOLD_STEPS_MS = [
  [1000, 100],  // held less than a second: every 100 ms
  [2000, 50],
  [Infinity, 25],
];

function installHoldToRepeat(root, handleOf, tap) {
  let held = null;  // { el, pointerId, since, timer, repeats }
  let swallow = null;  // { el, until }: the click that ends a held press
  function stop() {
    if (!held) return;
    clearTimeout(held.timer);
    if (held.repeats > 0) swallow = { el: held.el, until: performance.now() + 1000 };
    held = null;
  }
  function step(h) {
    if (held !== h) return;
    if (h.el.disabled || !h.el.isConnected || h.el.closest('[hidden]')) {
      stop();
      return;
    }
    h.repeats++;
    tap(h.el);
    const heldMs = performance.now() - h.since;
    const wait = HOLD_STEPS_MS.find(([upTo]) => heldMs < upTo)[1];
    h.timer = setTimeout(() => step(h), wait);
  }
  root.addEventListener('pointerdown', (e) => {
    swallow = null;
    stop();
    if (e.button !== 0) return;
    const el = e.target.closest ? e.target.closest('button[data-repeat]') : null;
    if (!el || !root.contains(el) || el.disabled || handleOf(el) !== el) return;
    const h = { el, pointerId: e.pointerId, since: performance.now(), timer: 0, repeats: 0 };
    h.timer = setTimeout(() => step(h), HOLD_DELAY_MS);
    held = h;
  });
  const end = (e) => {
    if (held && e.pointerId === held.pointerId) stop();
  };
  root.addEventListener('pointerup', end);
  root.addEventListener('pointercancel', end);
  // Leaving the button (pointerleave does not bubble: its out event does).
  root.addEventListener('pointerout', (e) => {
    if (held && e.pointerId === held.pointerId && !(e.relatedTarget && held.el.contains(e.relatedTarget))) stop();
  });
  window.addEventListener('blur', stop);
  document.addEventListener('visibilitychange', () => document.hidden && stop());
  // A long touch would open the context menu instead of repeating.
  root.addEventListener('contextmenu', (e) => {
    if (e.target.closest && e.target.closest('button[data-repeat]')) e.preventDefault();
  });
  return {
    // Whether a click on target ends a held press (and adds nothing).
    swallows(target) {
      const s = swallow;
      swallow = null;
      return !!s && s.el.contains(target) && performance.now() < s.until;
    },
  };
}

async function boot() {
  const services = createServices({
    record,
    root,
    toastLayer,
    stored: () => firstScreen?.stored(),
    makeRoom: () => firstScreen?.forget() ?? false,
  });
  const config = {
    fpServices: services,
    print: (s) => console.info(s),
    printErr: (s) => console.warn(s),
  };
  // Runs once the glue has its file system, before the wasm has arrived.
  config.preInit = [() => mountHome(config)];
  const M = await new Promise((resolve, reject) => {
    config.instantiateWasm = (imports, receive) => {
      compiling
        .then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance))
        .catch(reject);
      return {};
    };
    createFarmPlanner(config).then(resolve, reject);
    // Made while the wasm compiles and the home folder loads, not on first use.
    setTimeout(() => services.prepare(), 0);
  });
  services.attach(M);
  record.startup.module = performance.now();

  const renderer = new Renderer(root);
  const decoder = new TextDecoder();

  // Applies the stream whose header lies at ptr (see fp_frame); 0: nothing to do.
  function apply(ptr) {
    if (!ptr) return false;
    const h32 = M.HEAPU32;
    const base = ptr >>> 2;
    const words = h32.subarray(h32[base] >>> 2, (h32[base] >>> 2) + h32[base + 1]);
    const bytes = M.HEAPU8.subarray(h32[base + 2], h32[base + 2] + h32[base + 3]);
    const t0 = performance.now();
    renderer.apply(words, bytes.length ? decoder.decode(bytes) : '');
    record.applyMs = performance.now() - t0;
    record.applyWords = words.length;
    record.writes++;
    record.runs = renderer.runs;
    return true;
  }

  if (!M._fp_start()) {
    showError(M.UTF8ToString(M._fp_error()));
    return;
  }
  record.startup.started = performance.now();
  apply(M._fp_render());
  record.startup.rendered = performance.now();

  // ---- geometry: measured boxes go back to the model's rectangles ----
  let measureDue = true;
  function measure() {
    measureDue = false;
    const boxes = renderer.measure();
    if (!boxes.length) return;
    const p = M._malloc(boxes.byteLength);
    M.HEAPF32.set(boxes, p >>> 2);
    M._fp_measured(p, boxes.length / 5);
    M._free(p);
  }
  new ResizeObserver(() => (measureDue = true)).observe(root);
  root.addEventListener('load', () => (measureDue = true), true);

  // ---- the back key: Escape while held, the back gesture for one frame ----
  let escapeDown = false;
  let backPulse = false;
  let guarded = false;
  function guardHistory() {
    if (guarded) return;
    guarded = true;
    history.pushState({ fpGuard: true }, '');
  }
  window.addEventListener('pointerdown', guardHistory, { capture: true, passive: true });
  window.addEventListener('keydown', (e) => {
    guardHistory();
    if (e.key === 'Escape') {
      escapeDown = true;
      if (!e.repeat) backPulse = true;
    }
  });
  window.addEventListener('keyup', (e) => {
    if (e.key === 'Escape') escapeDown = false;
  });
  window.addEventListener('blur', () => (escapeDown = false));
  window.addEventListener('popstate', () => {
    backPulse = true;
    guarded = false;
    guardHistory();
  });

  // ---- the frame loop ----
  // Real elapsed time; a test may fix the step (window.fpFrameSeconds) to count frames exactly.
  const fixedStep = typeof window.fpFrameSeconds === 'number' ? window.fpFrameSeconds : null;
  let last = performance.now();
  function tick(now) {
    const seconds = fixedStep ?? Math.max(0, (now - last) / 1000);
    last = now;
    try {
      // Boxes are read from the second frame on: reading them before the first
      // paint would lay out the whole page once more before anything shows.
      if (measureDue && record.frames > 0) measure();
      const held = escapeDown || backPulse;
      backPulse = false;
      const t0 = performance.now();
      const ptr = M._fp_frame(seconds, held ? 1 : 0);
      record.frameMs = performance.now() - t0;  // C++: the step and the encoding
      record.frames++;
      if (ptr === 1) {
        showError(M.UTF8ToString(M._fp_error()));
        return;
      }
      const wrote = apply(ptr);
      if (wrote) measureDue = true;
      firstScreen?.frame(root, wrote);
    } catch (e) {
      console.error(`frame ${record.frames}: ${e && e.stack ? e.stack : e}`);
    }
    requestAnimationFrame(tick);
  }

  // ---- input ----
  // The shown field after `field` in page order among those whose Enter moves on.
  function nextField(field) {
    const fields = root.querySelectorAll('input[enterkeyhint="next"]');
    let after = false;
    for (const f of fields) {
      if (f === field) after = true;
      else if (after && !f.disabled && !f.closest('[hidden]')) return f;
    }
    return null;
  }

  const hold = installHoldToRepeat(root, handleOf, (el) => M._fp_tap(el.fpH));

  // The object an input is for: the nearest element with a handle, unless
  // something on the way is hidden (the board kept laid out under another screen).
  function handleOf(target) {
    let found = null;
    for (let el = target; el && el !== root; el = el.parentElement) {
      if (el.hidden) return null;
      if (found === null && el.fpH !== undefined) found = el;
    }
    return found;
  }
  root.addEventListener('click', (e) => {
    const el = handleOf(e.target);
    if (!el || el.fpKind === Kind.Input || el.fpKind === Kind.Select) return;
    if (hold.swallows(e.target)) return;
    M._fp_tap(el.fpH);
  });
  root.addEventListener('input', (e) => {
    const el = e.target;
    if (el.fpKind === Kind.Input) el.fpReselect = false;
    if (el.fpKind === Kind.Input) withString(M, el.value, (p, n) => M._fp_input(el.fpH, p, n));
  });
  // A typed number replaces the one shown: a numeric field selects its whole
  // text when it gets focus. The mouseup that follows a tap or click would put
  // the caret back (mobile browsers do it after focus), so the first one after
  // focus selects again, once; typing or leaving ends that.
  function selectAll(el) {
    try {
      el.setSelectionRange(0, el.value.length);
    } catch {
      el.select();
    }
  }
  root.addEventListener('focusin', (e) => {
    const el = e.target;
    // A control of a screen kept laid out under another: focus goes to the screen on top.
    const under = el.closest(`${KEPT_UNDER}[hidden]`);
    if (under) {
      const menus = [...root.querySelectorAll('.menu:not([hidden]), .overlay:not([hidden])')].filter((m) => !m.closest('[hidden]'));
      const top = menus.at(-1);
      const next = top && top.querySelector('button:not([disabled]), input:not([disabled]), select:not([disabled]), [tabindex]');
      if (next) next.focus();
      else el.blur();
      return;
    }
    if (el.fpKind !== Kind.Input) return;
    M._fp_focus(el.fpH);
    if (!el.fpNumeric) return;
    selectAll(el);
    el.fpReselect = true;
    setTimeout(() => {
      if (el.fpReselect && document.activeElement === el) selectAll(el);
    }, 0);
  });
  root.addEventListener(
    'mouseup',
    (e) => {
      const el = e.target;
      if (!el.fpReselect) return;
      el.fpReselect = false;
      e.preventDefault();
      selectAll(el);
    },
    true,
  );
  root.addEventListener('focusout', (e) => {
    if (e.target.fpKind !== Kind.Input) return;
    e.target.fpReselect = false;
    M._fp_end_edit(e.target.fpH);
  });
  root.addEventListener('keydown', (e) => {
    if (e.target.fpKind === Kind.Input) e.target.fpReselect = false;
    if (e.key !== 'Enter' || e.target.fpKind !== Kind.Input) return;
    const next = e.target.enterKeyHint === 'next' ? nextField(e.target) : null;
    if (next) {
      // Moving the focus ends this field's edit (focusout) before the next one's starts.
      e.preventDefault();
      next.focus();
    } else {
      e.target.blur();
    }
  });
  root.addEventListener('change', (e) => {
    if (e.target.fpKind === Kind.Select) M._fp_select(e.target.fpH, e.target.selectedIndex);
  });

  // Scrolling: offset and velocity while it moves, velocity 0 once it stops.
  root.addEventListener(
    'scroll',
    (e) => {
      const el = e.target;
      if (el.fpKind !== Kind.Scroll) return;
      const top = el.scrollTop;
      const now = performance.now();
      if (el.fpExpectTop !== undefined && Math.abs(top - el.fpExpectTop) < 1) {
        // The offset the app asked for: no movement of the player's.
        el.fpExpectTop = undefined;
        el.fpLastTop = top;
        el.fpLastTime = now;
        M._fp_scrolled(el.fpH, top, 0, 2);
        return;
      }
      el.fpExpectTop = undefined;
      const dt = el.fpLastTime !== undefined ? (now - el.fpLastTime) / 1000 : 0;
      const velocity = dt > 0 ? (top - el.fpLastTop) / dt : 0;
      el.fpLastTop = top;
      el.fpLastTime = now;
      M._fp_scrolled(el.fpH, top, velocity, 0);
      clearTimeout(el.fpStopTimer);
      el.fpStopTimer = setTimeout(() => {
        el.fpLastTime = undefined;
        if (renderer.element(el.fpH) === el) M._fp_scrolled(el.fpH, el.scrollTop, 0, 1);
      }, SCROLL_STOP_MS);
    },
    { capture: true, passive: true },
  );

  // ---- the page's life: hidden pauses, leaving quits, coming back starts afresh ----
  // Another open copy (tab, window, installed app) wrote the storage: the run
  // checks the keys it holds and, if one changed, is replaced by a fresh one.
  window.addEventListener('storage', (e) => {
    try {
      if (e.storageArea !== localStorage) return;
    } catch {
      return;
    }
    if (e.key === null) M._fp_store_changed(0);
    else withString(M, e.key, (p) => M._fp_store_changed(p));
  });
  document.addEventListener('visibilitychange', () => {
    // A page frozen in the background may have missed storage events.
    if (!document.hidden) M._fp_store_changed(0);
    M._fp_pause(document.hidden ? 1 : 0);
    if (document.hidden) firstScreen?.flush(root);
  });
  window.addEventListener('pagehide', () => {
    M._fp_leave();
    firstScreen?.flush(root);
  });
  window.addEventListener('pageshow', (e) => {
    if (!e.persisted) return;
    if (!M._fp_restart()) {
      showError(M.UTF8ToString(M._fp_error()));
      return;
    }
    apply(M._fp_render());
  });

  // The export control also hands its file to the browser as a download.
  installExportSave(M, root, HOME);
  // The restore control opens the file picker; the chosen backup goes to the app.
  installBackupRestore(M, root);
  // The import sheet's file control opens the file picker; the chosen file goes to the app.
  installImportPicker(M, root);

  // The C++ tree as JSON, for tests comparing it with the page.
  record.inspect = () => JSON.parse(M.UTF8ToString(M._fp_inspect()));
  // A file of the home folder as text, or null.
  record.homeFile = (name) => {
    try {
      return M.FS.readFile(`${HOME}/${name}`, { encoding: 'utf8' });
    } catch {
      return null;
    }
  };
  // The wasm memory's size and the allocator's part of it (taken, in use), in bytes.
  record.memory = () => {
    const p = M._fp_heap() >>> 2;
    return { wasmBytes: M.HEAPU8.byteLength, arena: M.HEAPU32[p], inUse: M.HEAPU32[p + 1] };
  };
  record.ready = true;
  // The first screen for the next start is stored from this run's board, until the day it shows ends.
  firstScreen?.attach({ dayEnds: () => M._fp_day_ends() * 1000 });
  services.warm();
  requestAnimationFrame(tick);
}

boot().catch((e) => showError(e && e.stack ? e.stack : String(e)));
