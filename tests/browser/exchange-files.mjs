// Exchange files for the browser tests, made from the shipped tables, and
// choosing one in the import sheet's real file chooser.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { byName } from './helper.mjs';
import { material } from './board-fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const readData = (name) => JSON.parse(readFileSync(path.resolve(here, '../../data/catalogue', name), 'utf8'));
const planning = readData('planning.json');
const keys = readData('exchange_keys.json');
export const tag = 'GOOD';

const planned = new Set(planning.materials.map((m) => m.key));
const characters = new Set(planning.characters.map((c) => c.key));
// File keys of the materials and characters the tables plan, with their catalogue keys.
export const materialKeys = Object.entries(keys.materials).filter(([, key]) => planned.has(key) && material(key));
export const characterKeys = Object.entries(keys.characters).filter(([, key]) => characters.has(key));

// `counts` counts (the k-th is k + 1) and `characters` characters, the k-th
// at character(k)'s levels (level 20, phase 1 and talents at 1 unless told).
export function accountFile({ counts = 300, characters: n = 40, character = () => ({}) } = {}) {
  assert.ok(materialKeys.length >= counts && characterKeys.length >= n);
  const materials = Object.fromEntries(materialKeys.slice(0, counts).map(([file], k) => [file, k + 1]));
  const chars = characterKeys.slice(0, n).map(([file], k) => ({
    key: file, level: 20, ascension: 1, constellation: 0, talent: { auto: 1, skill: 1, burst: 1 }, ...character(k),
  }));
  return { format: tag, version: 2, source: 'A test', materials, characters: chars, weapons: [] };
}

// Chooses a file of this text in the open import sheet.
export async function chooseFile(app, name, text) {
  const choose = app.page.locator(`${byName('ImportSheet')} ${byName('ImportChooseFile')}`);
  const [chooser] = await Promise.all([app.page.waitForEvent('filechooser'), choose.tap()]);
  await chooser.setFiles({ name, mimeType: 'application/json', buffer: Buffer.from(text) });
}
