// Stored boards for the web benchmarks: n tracked copies cycling through the
// catalogue, and putting them into a browser context's storage.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { storedBoard, tracked } from '../../tests/browser/board-fixtures.mjs';
import { repo } from './common.mjs';

const catalogue = JSON.parse(readFileSync(path.join(repo, 'data/catalogue/catalogue.json'), 'utf8'));

// One material of each kind in turn (each weekday set, bosses, local specialties, monster drops, the rest).
function mixedOrder() {
  const groups = new Map();
  for (const m of catalogue.materials) {
    const key = m.dayTimeList.length ? `days:${m.dayTimeList.join()}` : m.bossMaterial ? 'boss'
      : m.localSpecialty ? 'local' : m.monsterDropMaterial ? 'monster' : 'other';
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(m.objectName);
  }
  const lists = [...groups.values()];
  const out = [];
  for (let k = 0; out.length < catalogue.materials.length; k++)
    for (const list of lists) if (k < list.length) out.push(list[k]);
  return out;
}

// Save-store entries of a board of n tracked copies, with varied quantities and portraits.
export function board(n) {
  const order = mixedOrder();
  const copies = [];
  for (let k = 0; k < n; k++) {
    const portrait = catalogue.characters[k % catalogue.characters.length].characterImage;
    copies.push(tracked(order[k % order.length], { have: k % 50, need: 20 + (k % 80), portrait }));
  }
  return storedBoard(copies);
}

// A blank page of the site's origin, where a context's storage is filled before the measured visit.
export const SEED_PAGE = { file: 'bench-seed.html', html: '<!doctype html>\n<meta charset="utf-8"><title>seed</title>\n' };

// Stands in for localStorage with the entries of a file of the site (read on
// first use, synchronously, as Chromium reads a site's storage on first use).
function memoryStorage(file) {
  let map = null;
  const entries = () => {
    if (map) return map;
    const request = new XMLHttpRequest();
    request.open('GET', file, false);
    request.send();
    map = new Map(Object.entries(JSON.parse(request.responseText)));
    return map;
  };
  const storage = {
    getItem: (k) => (entries().has(k) ? entries().get(k) : null),
    setItem: (k, v) => void entries().set(String(k), String(v)),
    removeItem: (k) => void entries().delete(String(k)),
    clear: () => entries().clear(),
    key: (i) => [...entries().keys()][i] ?? null,
    get length() {
      return entries().size;
    },
  };
  Object.defineProperty(window, 'localStorage', { configurable: true, get: () => storage });
}

// Puts the board of n into the page's context before its measured visit, from
// the seed page of the site at url (staged in dir). A board over Chromium's
// localStorage quota (about 5 million characters: some 6,000 tracked) goes to
// a file of the site instead, read by a stand-in for localStorage in every
// later document of the page; returns 'memory' then, else 'localStorage'.
export async function seedBoard(page, { url, dir, n }) {
  const entries = board(n);
  await page.goto(url + SEED_PAGE.file);
  const error = await page.evaluate((entries) => {
    localStorage.clear();
    try {
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
      return null;
    } catch (e) {
      localStorage.clear();
      return e.name;
    }
  }, entries);
  if (!error) return 'localStorage';
  if (error !== 'QuotaExceededError') throw new Error(`cannot store the board of ${n}: ${error}`);
  const file = `bench-board-${n}.json`;
  if (!existsSync(path.join(dir, file))) writeFileSync(path.join(dir, file), JSON.stringify(entries));
  await page.addInitScript(memoryStorage, file);
  return 'memory';
}
