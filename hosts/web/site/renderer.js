// Applies the C++ command stream (hosts/web/dom_commands.h) to the page.
// One element per screen object, addressed by handle; texts are set as text
// nodes or properties, never parsed as markup.

export const Op = Object.freeze({
  Reset: 1, Create: 2, Name: 3, Class: 4, Active: 5, Text: 6, TextColor: 7, Tint: 8,
  PictureDef: 9, Picture: 10, Enabled: 11, Pressed: 12, Value: 13, InputConfig: 14,
  Options: 15, Selected: 16, Progress: 17, Animate: 18, Children: 19, Roots: 20,
  Detach: 21, Free: 22, Scroll: 23, Measure: 24, Repeat: 25,
});

export const Kind = Object.freeze({
  Box: 0, Button: 1, Toggle: 2, Input: 3, Select: 4, Image: 5, ImageBox: 6, Slider: 7, Scroll: 8,
});

const FlagItem = 1;
const InputNumeric = 1;
const InputNext = 2;

const scratch = new DataView(new ArrayBuffer(4));
function f32(word) {
  scratch.setUint32(0, word);
  return scratch.getFloat32(0);
}

function css(rgba) {
  const r = rgba >>> 24, g = (rgba >>> 16) & 255, b = (rgba >>> 8) & 255, a = rgba & 255;
  return a === 255 ? `rgb(${r} ${g} ${b})` : `rgb(${r} ${g} ${b} / ${(a / 255).toFixed(3)})`;
}

function create(kind, flags) {
  let el;
  switch (kind) {
    case Kind.Button:
    case Kind.Toggle:
      el = document.createElement('button');
      el.type = 'button';
      if (kind === Kind.Toggle) el.setAttribute('aria-pressed', 'false');
      break;
    case Kind.Input:
      el = document.createElement('input');
      el.type = 'text';
      el.autocomplete = 'off';
      el.setAttribute('autocorrect', 'off');
      el.setAttribute('autocapitalize', 'off');
      el.spellcheck = false;
      break;
    case Kind.Select:
      el = document.createElement('select');
      break;
    case Kind.Image:
      el = document.createElement('img');
      el.alt = '';
      el.draggable = false;
      el.decoding = 'async';
      // A picture far from the view (a long catalogue, a big board) is fetched
      // and decoded only when it comes near.
      el.loading = 'lazy';
      break;
    case Kind.ImageBox:
      el = document.createElement('div');
      break;
    case Kind.Slider:
      el = document.createElement('div');
      el.setAttribute('role', 'progressbar');
      el.setAttribute('aria-valuemin', '0');
      el.setAttribute('aria-valuemax', '100');
      el.setAttribute('aria-valuenow', '0');
      break;
    default:
      el = document.createElement('div');
  }
  let base = '';
  if (kind === Kind.Scroll) base = 'fp-scroll';
  else if (kind === Kind.Slider) base = 'fp-slider';
  else if (kind === Kind.ImageBox) base = 'fp-picture';
  if (flags & FlagItem) {
    base = base ? base + ' fp-item' : 'fp-item';
    el.fpItem = true;
  }
  el.fpKind = kind;
  el.fpBase = base;
  el.fpText = null;
  if (base) el.className = base;
  return el;
}

// List items (.fp-item), or the chunks of a long list holding them, are drawn
// by the browser only near the view (content-visibility: auto). A picture
// inside one gets its source once the item is drawn, not before: with lazy
// loading alone, the browser would watch each waiting picture of a long list
// (17 per board panel) on every frame. Browsers that do not report when an
// item is drawn load them lazily.
const pictureWaitsForItem = typeof ContentVisibilityAutoStateChangeEvent === 'function';

// What the browser draws an element's list item as (the item, or the chunk
// holding it), or null outside lists.
function drawnBoxOf(el, root) {
  for (let a = el.parentElement; a && a !== root; a = a.parentElement)
    if (a.fpItem) return a.parentElement && a.parentElement.fpChunk ? a.parentElement : a;
  return null;
}

function showSource(img) {
  if (img.fpSrc && img.getAttribute('src') !== img.fpSrc) img.src = img.fpSrc;
}

// Puts exactly `want` (elements) as the element children of parent, in order.
function arrange(parent, want) {
  const kids = parent.children;
  for (let i = 0; i < want.length; i++) {
    const el = want[i];
    if (kids[i] !== el) parent.insertBefore(el, kids[i] || null);
  }
  while (kids.length > want.length) kids[kids.length - 1].remove();
}

// A long list (an element of the class "chunked") holds its items in chunks
// of CHUNK_ITEMS, each drawn by the browser only near the view as one
// (content-visibility: auto): the browser checks every such box on each
// frame that lays out or scrolls, so a board of a thousand panels costs it
// a hundred checks instead of two thousand. Other children stay between the
// chunks in their place; chunks are reused in order.
const CHUNK_ITEMS = 10;

function arrangeChunked(parent, want) {
  const chunks = parent.fpChunks || (parent.fpChunks = []);
  const out = [];
  let used = 0;
  let run = [];
  const flush = () => {
    for (let s = 0; s < run.length; s += CHUNK_ITEMS) {
      let chunk = chunks[used];
      if (!chunk) {
        chunk = document.createElement('div');
        chunk.className = 'fp-chunk';
        chunk.fpChunk = true;
        chunks.push(chunk);
      }
      used++;
      const part = run.slice(s, s + CHUNK_ITEMS);
      arrange(chunk, part);
      if (chunk.fpCount !== part.length) {
        chunk.fpCount = part.length;
        chunk.style.setProperty('--items', String(part.length));
      }
      out.push(chunk);
    }
    run = [];
  };
  for (const el of want) {
    if (el.fpItem) run.push(el);
    else {
      flush();
      out.push(el);
    }
  }
  flush();
  chunks.length = used;
  arrange(parent, out);
}

// Symbols that stand for a word when they are a control's only text.
const SYMBOL_NAMES = { '‹': 'Back', '<': 'Back', '←': 'Back', '↑': 'Back to the top', '×': 'Close', '✕': 'Close' };

// An object name as words: "BackButton" -> "Back", "SoundOn" -> "Sound on", "Panel(Clone)" -> "Panel".
export function readableName(name) {
  const words = (name || '')
    .replace(/\(Clone\)/g, '')
    .replace(/[_\-]+/g, ' ')
    .replace(/([a-z])([A-Z])/g, '$1 $2')
    .replace(/([A-Za-z])(\d)/g, '$1 $2')
    .trim()
    .split(/\s+/)
    .filter((w) => w && !/^\d+$/.test(w));
  if (words.length > 1 && /^button$/i.test(words[words.length - 1])) words.pop();
  const text = words.map((w, i) => (i === 0 ? w : w.toLowerCase())).join(' ');
  return text ? text[0].toUpperCase() + text.slice(1) : '';
}

// Drawn duplicates of a text (its shadow) are not read.
// A name that wraps only between words: its widest word's width in em, as
// --word-em, lets the stylesheet shrink the type until that word fits its box
// (measured on a canvas in the element's font family and weight: no layout).
const wordCanvas = document.createElement('canvas').getContext('2d');
const fontOf = new Map();  // class -> "weight family"
const unfitted = new Set();  // names not in the page yet: measured once they are
function fitWords(el) {
  const text = el.fpText.data;
  let font = fontOf.get(el.className);
  if (font === undefined) {
    const cs = el.isConnected ? getComputedStyle(el) : null;
    if (!cs || !cs.fontFamily) {
      unfitted.add(el);
      return;
    }
    font = `${cs.fontWeight} 100px ${cs.fontFamily}`;
    fontOf.set(el.className, font);
  }
  unfitted.delete(el);
  wordCanvas.font = font;
  let widest = 0;
  for (const word of text.split(/\s+|(?<=-)/)) if (word) widest = Math.max(widest, wordCanvas.measureText(word).width);
  if (widest > 0) el.style.setProperty('--word-em', (widest / 100).toFixed(3));
  else el.style.removeProperty('--word-em');
}

function isShadow(el) {
  return /shadow/i.test(el.getAttribute('data-name') || '') || el.classList.contains('shadow');
}

// The parts a screen reader reads inside el: shown texts and pictures'
// alternative texts (a check mark is announced as the pressed state instead).
function spokenParts(el, out = []) {
  for (const n of el.childNodes) {
    if (n.nodeType === Node.TEXT_NODE) out.push({ text: n.data.trim() });
    else if (n.nodeType === Node.ELEMENT_NODE && !n.hidden && !isShadow(n) && n.getAttribute('data-name') !== 'Check') {
      if (n.tagName === 'IMG') out.push({ text: n.alt.trim(), picture: true });
      else if (n.getAttribute('role') === 'img') out.push({ text: (n.getAttribute('aria-label') || '').trim(), picture: true });
      else spokenParts(n, out);
    }
  }
  return out;
}

// What el says, once each: "Sucrose, Anemo, 4 stars" (a run of one picture is counted).
function spokenContent(el) {
  const parts = spokenParts(el).filter((p) => p.text);
  const said = [];
  for (let k = 0; k < parts.length; k++) {
    const p = parts[k];
    let run = 1;
    while (p.picture && parts[k + run] && parts[k + run].picture && parts[k + run].text === p.text) run++;
    k += run - 1;
    const text = run > 1 ? `${run} ${p.text.toLowerCase()}${/s$/i.test(p.text) ? '' : 's'}` : p.text;
    if (!said.includes(text)) said.push(text);
  }
  return said.join(', ');
}

const HAS_WORD = /[\p{L}\p{N}]/u;
const HAS_LETTER = /\p{L}/u;

// The nearest earlier sibling's text with a letter in it: a field's caption.
function captionBefore(el) {
  for (let s = el.previousElementSibling; s; s = s.previousElementSibling) {
    if (s.hidden) continue;
    const text = spokenContent(s).replace(/\s+/g, ' ').trim();
    if (HAS_LETTER.test(text)) return text;
  }
  return '';
}

// Names a control from what it shows (kept on the element, so that list items
// the browser skips laying out still have it), or, where that has no word,
// from its picture or object name; marks selectable cards as pressed while
// their check mark shows.
function describeControl(el) {
  if (el.fpKind === Kind.Slider) {
    el.setAttribute('aria-label', readableName(el.getAttribute('data-name')));
    return;
  }
  if (el.fpKind === Kind.Input || el.fpKind === Kind.Select) {
    const name = captionBefore(el) || el.placeholder || readableName(el.getAttribute('data-name'));
    if (name) el.setAttribute('aria-label', name);
    return;
  }
  const spoken = spokenContent(el).replace(/\s+/g, ' ').trim();
  if (HAS_WORD.test(spoken)) el.setAttribute('aria-label', spoken.split(' ').filter((w) => HAS_WORD.test(w)).join(' ').replace(/,$/, ''));
  else {
    const name = SYMBOL_NAMES[spoken] || el.fpPictureAlt || readableName(el.getAttribute('data-name'));
    if (name) el.setAttribute('aria-label', name);
  }
  if (el.fpKind === Kind.Button) {
    const check = el.querySelector('[data-name="Check"]');
    if (check) {
      let shown = true;
      for (let c = check; c && c !== el; c = c.parentElement) shown &&= !c.hidden;
      el.setAttribute('aria-pressed', String(shown));
    }
    else el.removeAttribute('aria-pressed');
  }
}

// A picture with nothing inside is an image named after its picture; one
// holding text or other objects leaves them to be read as they are.
function describePicture(el) {
  const alt = el.fpPictureAlt;
  if (alt && !el.firstElementChild && !(el.fpText && el.fpText.data)) {
    el.setAttribute('role', 'img');
    el.setAttribute('aria-label', alt);
  } else {
    el.removeAttribute('role');
    el.removeAttribute('aria-label');
  }
}

function isControl(el) {
  const k = el.fpKind;
  return k === Kind.Button || k === Kind.Toggle || k === Kind.Input || k === Kind.Select || k === Kind.Slider;
}

// Screens a hidden state leaves laid out under the others (board.css): hidden
// from assistive technology here, and focus kept out of them (app.js).
export const KEPT_UNDER = '.menu.board';

export class Renderer {
  constructor(root) {
    this.root = root;
    this.runs = 0;  // streams that started afresh (one per run of the app)
    this.reset();
    if (pictureWaitsForItem)
      root.addEventListener(
        'contentvisibilityautostatechange',
        (e) => {
          const box = e.target;
          if (!box.fpItem && !box.fpChunk) return;
          box.fpDrawn = !e.skipped;
          if (box.fpDrawn) for (const img of box.getElementsByTagName('img')) showSource(img);
        },
        true,
      );
  }

  reset() {
    this.els = [];
    this.pictures = [null];
    this.measured = new Set();
    this.root.replaceChildren();
  }

  element(handle) {
    return this.els[handle] || null;
  }

  // words: Uint32Array of the stream; text: the frame's strings, decoded.
  apply(words, text) {
    let els = this.els;
    const n = words.length;
    let i = 0;
    const str = () => {
      const start = words[i], len = words[i + 1];
      i += 2;
      return text.slice(start, start + len);
    };
    const scrolls = [];
    const touched = new Set();  // elements whose name, text, picture or children changed
    const toggled = new Set();  // elements shown or hidden
    const pictured = [];  // images given a picture
    while (i < n) {
      const op = words[i++];
      switch (op) {
        case Op.Reset:
          this.reset();
          els = this.els;
          this.runs++;
          break;
        case Op.Create: {
          const h = words[i], kind = words[i + 1], flags = words[i + 2];
          i += 3;
          const el = create(kind, flags);
          el.fpH = h;
          els[h] = el;
          break;
        }
        case Op.Name: {
          const el = els[words[i++]];
          el.setAttribute('data-name', str());
          touched.add(el);
          break;
        }
        case Op.Class: {
          const el = els[words[i++]];
          const s = str();
          el.className = el.fpBase && s ? el.fpBase + ' ' + s : el.fpBase || s;
          touched.add(el);
          break;
        }
        case Op.Active: {
          const el = els[words[i]];
          el.hidden = !words[i + 1];
          if (el.matches(KEPT_UNDER)) el.toggleAttribute('aria-hidden', el.hidden);
          i += 2;
          toggled.add(el);
          break;
        }
        case Op.Text: {
          const el = els[words[i++]];
          const s = str();
          if (!el.fpText) {
            el.fpText = document.createTextNode(s);
            el.insertBefore(el.fpText, el.firstChild);
          } else {
            el.fpText.data = s;
          }
          touched.add(el);
          break;
        }
        case Op.TextColor: {
          const el = els[words[i]];
          if (words[i + 1]) el.style.color = css(words[i + 2]);
          else el.style.removeProperty('color');
          i += 3;
          break;
        }
        case Op.Tint: {
          const el = els[words[i]];
          if (words[i + 1]) {
            el.style.setProperty('--tint', css(words[i + 2]));
            el.setAttribute('data-tint', '');
            if (el.fpKind === Kind.Image && el.fpPic) el.style.setProperty('--pic', el.fpPic.css);
          } else {
            el.style.removeProperty('--tint');
            el.removeAttribute('data-tint');
            if (el.fpKind === Kind.Image) el.style.removeProperty('--pic');
          }
          i += 3;
          break;
        }
        case Op.PictureDef: {
          const index = words[i++];
          const url = str();
          const alt = str();
          this.pictures[index] = { url, alt, css: `url("${encodeURI(url)}")` };
          break;
        }
        case Op.Picture: {
          const el = els[words[i]];
          const p = this.pictures[words[i + 1]] || null;
          i += 2;
          if (el.fpKind === Kind.Image) {
            el.fpSrc = p ? p.url : null;
            el.alt = p ? p.alt : '';
            if (p) pictured.push(el);
            else el.removeAttribute('src');
          }
          // An <img> shows its picture by its source; the style reads --pic
          // only for a picture box and a tinted image.
          el.fpPic = p;
          if (el.fpKind !== Kind.Image || el.hasAttribute('data-tint')) {
            if (p) el.style.setProperty('--pic', p.css);
            else el.style.removeProperty('--pic');
          }
          el.fpPictureAlt = p ? p.alt : '';
          touched.add(el);
          break;
        }
        case Op.Enabled: {
          const el = els[words[i]];
          const on = !!words[i + 1];
          i += 2;
          if (el.fpKind === Kind.Button || el.fpKind === Kind.Toggle) el.disabled = !on;
          else if (on) el.removeAttribute('aria-disabled');
          else el.setAttribute('aria-disabled', 'true');
          break;
        }
        case Op.Pressed: {
          const el = els[words[i]];
          el.setAttribute('aria-pressed', words[i + 1] ? 'true' : 'false');
          i += 2;
          break;
        }
        case Op.Value: {
          const el = els[words[i++]];
          const s = str();
          if (el.value !== s) el.value = s;
          break;
        }
        case Op.InputConfig: {
          const el = els[words[i]];
          const flags = words[i + 1];
          i += 2;
          const placeholder = str();
          if (flags & InputNumeric) el.inputMode = 'numeric';
          else el.removeAttribute('inputmode');
          if (flags & InputNext) el.enterKeyHint = 'next';
          else el.removeAttribute('enterkeyhint');
          el.fpNumeric = (flags & InputNumeric) !== 0;  // selects its text on focus (app.js)
          if (placeholder) el.placeholder = placeholder;
          else el.removeAttribute('placeholder');
          touched.add(el);
          break;
        }
        case Op.Options: {
          const el = els[words[i]];
          const count = words[i + 1];
          i += 2;
          const options = [];
          for (let k = 0; k < count; k++) options.push(new Option(str()));
          el.replaceChildren(...options);
          break;
        }
        case Op.Selected: {
          const el = els[words[i]];
          el.selectedIndex = words[i + 1];
          i += 2;
          break;
        }
        case Op.Progress: {
          const el = els[words[i]];
          const p = f32(words[i + 1]);
          i += 2;
          el.style.setProperty('--value', String(p));
          el.setAttribute('aria-valuenow', String(Math.round(p * 100)));
          break;
        }
        case Op.Animate: {
          const el = els[words[i++]];
          const state = str();
          const plays = words[i++];
          el.setAttribute('data-anim', state);
          el.setAttribute('data-plays', String(plays));
          break;
        }
        case Op.Children: {
          const el = els[words[i]];
          const count = words[i + 1];
          i += 2;
          const want = new Array(count);
          for (let k = 0; k < count; k++) want[k] = els[words[i + k]];
          i += count;
          if (el.classList.contains('chunked')) arrangeChunked(el, want);
          else arrange(el, want);
          touched.add(el);
          break;
        }
        case Op.Roots: {
          const count = words[i++];
          const want = new Array(count);
          for (let k = 0; k < count; k++) want[k] = els[words[i + k]];
          i += count;
          arrange(this.root, want);
          break;
        }
        case Op.Detach:
          els[words[i++]].remove();
          break;
        case Op.Free: {
          const h = words[i++];
          const el = els[h];
          el.remove();
          this.forget(el);
          for (const d of el.getElementsByTagName('*')) this.forget(d);
          break;
        }
        case Op.Scroll: {
          scrolls.push(els[words[i]], f32(words[i + 1]));
          i += 2;
          break;
        }
        case Op.Repeat: {
          const el = els[words[i]];
          if (words[i + 1]) el.setAttribute('data-repeat', '');
          else el.removeAttribute('data-repeat');
          i += 2;
          break;
        }
        case Op.Measure: {
          const h = words[i];
          if (words[i + 1]) this.measured.add(h);
          else this.measured.delete(h);
          i += 2;
          break;
        }
        default:
          throw new Error(`unknown render command ${op} at word ${i - 1}`);
      }
    }
    // The elements are in place: an image shows its picture unless its list item waits to be drawn.
    for (const img of pictured) {
      const box = pictureWaitsForItem ? drawnBoxOf(img, this.root) : null;
      if (!box || box.fpDrawn) showSource(img);
    }
    // Accessible names and pressed states of the controls whose content
    // changed. Showing or hiding an element changes what the control around
    // it says, not what the element itself says (a filter hides hundreds of
    // cards without renaming one).
    const controls = new Set();
    const controlFrom = (el) => {
      for (let c = el; c && c !== this.root; c = c.parentElement) {
        if (isControl(c)) {
          controls.add(c);
          break;
        }
      }
    };
    for (const el of unfitted) if (el.isConnected && !touched.has(el)) fitWords(el);
    for (const el of touched) {
      if (el.fpText && el.classList.contains('fit-words')) fitWords(el);
      if (el.fpKind === Kind.ImageBox) describePicture(el);
      if (isShadow(el)) el.setAttribute('aria-hidden', 'true');
      else el.removeAttribute('aria-hidden');
      controlFrom(el);
    }
    for (const el of toggled) if (!touched.has(el)) controlFrom(el.parentElement);
    for (const c of controls) describeControl(c);
    // Offsets last: the elements are in place and shown by now.
    for (let k = 0; k < scrolls.length; k += 2) {
      const el = scrolls[k], y = scrolls[k + 1];
      if (Math.abs(el.scrollTop - y) >= 0.5) {
        el.fpExpectTop = y;
        el.scrollTop = y;
      }
    }
  }

  forget(el) {
    const h = el.fpH;
    if (h !== undefined && this.els[h] === el) {
      this.els[h] = undefined;
      this.measured.delete(h);
    }
  }

  // Boxes of the measured elements that are laid out, relative to their
  // parent element: handle, left, top, width, height (five floats each).
  measure() {
    const out = [];
    for (const h of this.measured) {
      const el = this.els[h];
      if (!el || !el.isConnected) continue;
      // Not shown (also inside the board kept laid out under another screen): nothing to measure.
      if (el.closest('[hidden]')) continue;
      const parent = el.parentElement;
      if (!parent || el.getClientRects().length === 0) continue;
      const r = el.getBoundingClientRect();
      const p = parent.getBoundingClientRect();
      out.push(h, r.left - p.left, r.top - p.top, r.width, r.height);
    }
    return new Float32Array(out);
  }
}
