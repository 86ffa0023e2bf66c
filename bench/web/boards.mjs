// Stored boards for the web benchmarks: n tracked copies cycling through the
// catalogue, a plan of ten goals with part of what they need, and putting
// them into a browser context's storage.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { quiet, storedBoard, storedPlan, tracked } from '../../tests/browser/board-fixtures.mjs';
import { repo } from './common.mjs';

const catalogue = JSON.parse(readFileSync(path.join(repo, 'data/catalogue/catalogue.json'), 'utf8'));
const planning = JSON.parse(readFileSync(path.join(repo, 'data/catalogue/planning.json'), 'utf8'));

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

// Save-store entries of ten goals (eight characters from level 1 to 90 with
// talents to 6–9, two weapons from 1 to 90; the mix of bench/schedule_bench.cpp)
// and an inventory holding part of what they need: some of the lower tiers of
// each family, boss and weekly boss materials, local specialties, mora and EXP.
export function goalPlan() {
  const character = (id, subject, targetTalents) => ({
    id, kind: 'character', subject, level: 1, phase: 0, targetLevel: 90, targetPhase: 6,
    talents: [1, 1, 1], targetTalents, portrait: `character/${subject}`, skipped: [],
  });
  const weapon = (id, subject) => ({
    id, kind: 'weapon', subject, level: 1, phase: 0, targetLevel: 90, targetPhase: 6, portrait: `weapon/${subject}`, skipped: [],
  });
  const goals = [
    character(1, 'HuTao', [9, 9, 9]), character(2, 'Ganyu', [9, 9, 9]), character(3, 'Xingqiu', [6, 9, 9]),
    character(4, 'Bennett', [6, 9, 9]), character(5, 'Keqing', [8, 8, 8]), character(6, 'Zhongli', [6, 9, 9]),
    character(7, 'Nahida', [8, 8, 8]), character(8, 'Furina', [6, 9, 9]), weapon(9, 'AmosBow'), weapon(10, 'TheCatch'),
  ];
  const families = new Map(planning.families.map((f) => [f.family, f.tiers]));
  const familyOf = new Map(planning.materials.map((m) => [m.key, m.family]));
  const have = { Mora: 1200000, HerosWit: 60 };
  const add = (key, n) => {
    if (!familyOf.has(key)) throw new Error(`no material ${key} in the planning data`);
    have[key] = (have[key] ?? 0) + n;
  };
  const lowTiers = (family, first, second) => {
    const tiers = families.get(family);
    if (!tiers) throw new Error(`no family ${family} in the planning data`);
    add(tiers[0], first);
    add(tiers[1], second);
  };
  const find = (list, key) => list.find((x) => x.key === key) ?? (() => { throw new Error(`no ${key} in the planning data`); })();
  for (const g of goals) {
    if (g.kind === 'character') {
      const c = find(planning.characters, g.subject);
      lowTiers(c.gem, 2, 4);
      lowTiers(c.common, 18, 6);
      lowTiers(familyOf.get(c.talents[0].bookByLevel['2']), 6, 9);
      add(c.bossMaterial, 20);
      add(c.localSpecialty, 40);
      add(c.talents[0].weeklyBossMaterial, 2);
    } else {
      const w = find(planning.weapons, g.subject);
      lowTiers(w.domain, 5, 3);
      lowTiers(w.elite, 10, 4);
      lowTiers(w.common, 10, 5);
    }
  }
  return { ...quiet, ...storedPlan(goals, have) };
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
// entries: the stored values to put there instead of the board of n alone
// (the app's own after a run, with its first screen), under a name of their own.
export async function seedBoard(page, { url, dir, n, entries = board(n), name = String(n) }) {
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
  const file = `bench-board-${name}.json`;
  if (!existsSync(path.join(dir, file))) writeFileSync(path.join(dir, file), JSON.stringify(entries));
  await page.addInitScript(memoryStorage, file);
  return 'memory';
}
