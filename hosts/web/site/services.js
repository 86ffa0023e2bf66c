// The browser side of the platform services (hosts/web/web_services.cpp calls
// these through Module.fpServices). What they were asked to do is also kept on
// `record` (window.fpHost), so tests can see links, copies, notices and sounds.

// Small seeded generator, for tests that set window.fpRandomSeed before start.
function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Stored values go to C++ as bytes: UTF-8, with a lone surrogate written as
// the three bytes of its code point, so any stored string (a NUL, half a
// surrogate pair) comes back unchanged when C++ writes it again; a value kept
// aside as unreadable is copied exactly.
const utf8 = new TextEncoder();
const strictUtf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

export function storedBytes(s) {
  if (s.isWellFormed()) return utf8.encode(s);
  const out = [];
  for (let i = 0; i < s.length; ) {
    const c = s.codePointAt(i);
    i += c > 0xffff ? 2 : 1;
    if (c < 0x80) out.push(c);
    else if (c < 0x800) out.push(0xc0 | (c >> 6), 0x80 | (c & 63));
    else if (c < 0x10000) out.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
    else out.push(0xf0 | (c >> 18), 0x80 | ((c >> 12) & 63), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
  }
  return Uint8Array.from(out);
}

export function storedString(bytes) {
  return storedText(bytes).text;
}

// The same, and whether the text gives exactly these bytes again (valid UTF-8;
// otherwise some bytes may have been replaced).
function storedText(bytes) {
  try {
    return { text: strictUtf8.decode(bytes), exact: true };
  } catch {
    return { text: lenientText(bytes), exact: false };
  }
}

// Lone surrogates (from storedBytes) decode to themselves; other bad bytes to U+FFFD.
function lenientText(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; ) {
    const b = bytes[i];
    const n = b < 0x80 ? 0 : b >= 0xc2 && b < 0xe0 ? 1 : b >= 0xe0 && b < 0xf0 ? 2 : b >= 0xf0 && b < 0xf5 ? 3 : -1;
    let c = n <= 0 ? b : b & (0x7f >> (n + 1));
    let ok = n >= 0 && i + n < bytes.length;
    for (let k = 1; ok && k <= n; k++) {
      ok = (bytes[i + k] & 0xc0) === 0x80;
      c = (c << 6) | (bytes[i + k] & 63);
    }
    if (ok && c >= [0, 0x80, 0x800, 0x10000][n] && c <= 0x10ffff) {
      s += String.fromCodePoint(c);
      i += n + 1;
    } else {
      s += '\ufffd';
      i += 1;
    }
  }
  return s;
}

// Hands bytes to the browser as a download named name.
export function download(name, bytes) {
  const type = name.endsWith('.json') ? 'application/json'
    : name.endsWith('.ics') ? 'text/calendar;charset=utf-8' : 'text/plain;charset=utf-8';
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // Some phone browsers read the file after the click returns.
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function copyWithTextarea(text) {
  const ta = document.createElement('textarea');
  ta.value = text;
  ta.setAttribute('readonly', '');
  ta.className = 'fp-offscreen';
  document.body.append(ta);
  ta.select();
  try {
    document.execCommand('copy');
  } catch {
    // Nothing else to try.
  }
  ta.remove();
}

function isShown(el) {
  return el.getClientRects().length > 0;
}

class Sounds {
  constructor(record) {
    this.record = record;
    this.ctx = null;
    this.unlocked = false;
    this.buffers = new Map();
    const unlock = () => this.unlock();
    for (const type of ['pointerdown', 'keydown', 'touchend']) {
      window.addEventListener(type, unlock, { capture: true, passive: true });
    }
  }

  // Making an audio context takes tens of milliseconds: the page makes it when
  // idle after the start (warm), so that the first tap only resumes it.
  context() {
    if (!this.ctx) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (Context) this.ctx = new Context();
    }
    return this.ctx;
  }

  warm() {
    const idle = window.requestIdleCallback || ((f) => setTimeout(f, 200));
    idle(() => this.context(), { timeout: 3000 });
  }

  // Browsers keep audio silent until a user gesture; the first one starts it.
  unlock() {
    this.unlocked = true;
    const ctx = this.context();
    if (ctx && ctx.state === 'suspended') ctx.resume().catch(() => {});
  }

  buffer(url) {
    let p = this.buffers.get(url);
    if (!p) {
      p = fetch(url)
        .then((r) => {
          if (!r.ok) throw new Error(`${url}: ${r.status}`);
          return r.arrayBuffer();
        })
        .then((data) => this.ctx.decodeAudioData(data));
      this.buffers.set(url, p);
      p.catch(() => this.buffers.delete(url));
    }
    return p;
  }

  play(url, pitch) {
    this.record.sounds.push({ url, pitch });
    const ctx = this.ctx;
    if (!ctx || ctx.state === 'closed') return;
    this.buffer(url)
      .then((buffer) => {
        if (ctx.state !== 'running') return;
        const source = ctx.createBufferSource();
        source.buffer = buffer;
        source.playbackRate.value = pitch;
        source.connect(ctx.destination);
        source.start();
      })
      .catch((e) => console.warn(`sound ${url}: ${e.message}`));
  }
}

// stored(): called after each change to the stored values (the first screen
// kept for the next start follows them); makeRoom(): drops what the page keeps
// for itself, when a value of the app's does not fit.
export function createServices({ record, root, toastLayer, stored = () => {}, makeRoom = () => false }) {
  const seed = window.fpRandomSeed;
  const random = Number.isInteger(seed) ? mulberry32(seed) : Math.random;
  // Making a collator takes a while (locale data): app.js asks for it while the wasm loads.
  let collator = null;
  const collation = () => (collator ??= new Intl.Collator());
  const sounds = new Sounds(record);
  let module = null;
  // The text last read or written under each key, with its bytes. The save
  // store reads a key before each write of it (another open copy may have
  // written it since), and the tracked list is large: an unchanged value is
  // not encoded again.
  const known = new Map();
  // The last storage call threw (storage switched off, gone, or failing), as
  // opposed to a full quota: a read then says nothing of what is stored.
  let failing = false;
  // 'locked' until the first user gesture, then the audio context's state.
  record.audioState = () => (sounds.unlocked && sounds.ctx ? sounds.ctx.state : 'locked');

  return {
    attach(m) {
      module = m;
    },
    prepare() {
      collation();
    },
    // Once the app runs: what may wait for an idle moment.
    warm() {
      sounds.warm();
    },

    storeRead(key) {
      let value = null;
      try {
        value = localStorage.getItem(key);
        failing = false;
      } catch {
        // Storage switched off or failing: nothing can be read.
        failing = true;
      }
      if (value === null) {
        known.delete(key);
        return null;
      }
      const last = known.get(key);
      if (last && last.text === value) return last.bytes;
      const bytes = storedBytes(value);
      known.set(key, { text: value, bytes });
      return bytes;
    },
    storeWrite(key, bytes) {
      known.delete(key);
      try {
        const { text, exact } = storedText(bytes);
        try {
          localStorage.setItem(key, text);
        } catch (e) {
          if (e?.name !== 'QuotaExceededError' || !makeRoom()) throw e;
          localStorage.setItem(key, text);
        }
        failing = false;
        if (exact) known.set(key, { text, bytes: bytes.slice() });
        stored();
        return true;
      } catch (e) {
        // QuotaExceededError, or storage switched off or failing: the save store tells the player which.
        failing = e?.name !== 'QuotaExceededError';
        console.warn(`storage: cannot write ${key}: ${e?.name}`);
        return false;
      }
    },
    storeFailing() {
      return failing;
    },
    storeRemove(key) {
      known.delete(key);
      try {
        localStorage.removeItem(key);
      } catch {
        // Storage switched off: nothing stored to remove.
      }
      stored();
    },
    storeClear() {
      known.clear();
      try {
        localStorage.clear();
      } catch {
        // As above.
      }
      stored();
    },
    storeKeys() {
      const keys = [];
      try {
        for (let i = 0; i < localStorage.length; i++) keys.push(localStorage.key(i));
        failing = false;
      } catch {
        // As above.
        failing = true;
      }
      return JSON.stringify(keys);
    },

    today() {
      return new Date();
    },
    now() {
      return performance.now() / 1000;
    },
    unixSeconds() {
      return Date.now() / 1000;
    },
    utcOffsetMinutes() {
      return -new Date().getTimezoneOffset();
    },
    log(line) {
      record.log.push(line);
      console.info(line);
    },
    random() {
      return random();
    },
    compare(a, b) {
      return Math.sign(collation().compare(a, b));
    },
    // Each text's place in collation order, equal texts sharing one.
    ranks(texts) {
      const c = collation();
      const order = texts.map((_, k) => k).sort((a, b) => c.compare(texts[a], texts[b]) || a - b);
      const out = new Uint32Array(texts.length);
      for (let k = 1; k < order.length; k++)
        out[order[k]] = c.compare(texts[order[k - 1]], texts[order[k]]) < 0 ? k : out[order[k - 1]];
      return out;
    },

    openUrl(url) {
      record.opened.push(url);
      window.open(url, '_blank', 'noopener,noreferrer');
    },
    setClipboard(text) {
      record.clipboard = text;
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).catch(() => copyWithTextarea(text));
      } else {
        copyWithTextarea(text);
      }
    },
    // The field's inputmode brings up the number pad; focusing it opens the keyboard.
    openKeyboard(numberPad) {
      record.keyboards.push({ numberPad });
      const active = document.activeElement;
      if (active && active.tagName === 'INPUT' && root.contains(active)) return;
      const fields = [...root.querySelectorAll('input')].filter(isShown);
      const field = fields.find((f) => !numberPad || f.inputMode === 'numeric') || fields[0];
      if (field) field.focus();
    },
    notify(message) {
      record.notices.push(message);
      const toast = document.createElement('div');
      toast.className = 'fp-toast';
      toast.setAttribute('role', 'status');
      toast.textContent = message;
      toastLayer.append(toast);
      setTimeout(() => toast.remove(), 4000);
    },
    // A banner above the app for as long as the page is open.
    notifyLasting(message) {
      record.lasting.push(message);
      const banner = document.createElement('div');
      banner.className = 'fp-banner';
      banner.setAttribute('role', 'alert');
      banner.textContent = message;
      root.before(banner);
      document.body.classList.add('fp-has-banner');
    },
    // A file for the player to keep, as a download made in the page: nothing is sent anywhere.
    offerFile(name, bytes) {
      record.offered.push(name);
      try {
        download(name, bytes);
        return true;
      } catch (e) {
        console.warn(`download ${name}: ${e}`);
        return false;
      }
    },
    playSound(url, pitch) {
      sounds.play(url, pitch);
    },
    persistHome() {
      if (!module || !module.fpHomePersistent) return;
      module.FS.syncfs(false, (err) => {
        if (err) console.warn(`home folder: ${err}`);
      });
    },
  };
}
