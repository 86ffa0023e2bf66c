// The current catalogue in a real browser: a character added after the first
// catalogue, found by typing its name, tracked with all its materials, and
// seen on the board and in the weekday lists it belongs to.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { byName, openApp } from './helper.mjs';
import { quiet } from './board-fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const catalogue = JSON.parse(readFileSync(path.resolve(here, '../../data/catalogue/catalogue.json'), 'utf8'));
const WEEKDAYS = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'];

async function search(app, filters, text) {
  await app.page.locator(`${byName(filters)} ${byName('Search')}`).fill(text);
  await app.frames(2);
}

function visibleCardNames(app, list) {
  return app.page.locator(`${byName(list)} > .pick-card:visible ${byName('Name')}`).allTextContents();
}

test('a new character is found by search, and its materials reach the board and the weekday lists', async (t) => {
  const kazuha = catalogue.characters.find((c) => c.objectName === 'KaedeharaKazuha');
  assert.ok(kazuha, 'the catalogue holds the character');
  const app = await openApp(t, { storage: quiet, seed: 3 });
  await app.tap('AddButton');
  await app.tap('PlanCharacter');
  await app.waitShown('CharacterSelectionMenu');
  await app.waitCards('CharacterLayoutSelection', catalogue.characters.length);

  await search(app, 'CharacterSelectionFilters', 'KAZ');
  assert.deepEqual(await visibleCardNames(app, 'CharacterLayoutSelection'), ['Kaedehara Kazuha']);
  await app.tapCard('CharacterLayoutSelection', 'Kaedehara Kazuha');
  await app.waitShown('CharacterInfoMenu');
  assert.equal(await app.text('CharacterShowcase'), 'Kaedehara Kazuha');

  const needed = catalogue.materials.filter((m) => m.characterList.includes('KaedeharaKazuha'));
  await app.waitCards('MaterialToAscendCharacterLayout', needed.length);
  for (const m of needed) await app.tapCard('MaterialToAscendCharacterLayout', m.materialName);
  await app.tap('CharacterInfoForCharacter');
  await app.waitShown('CharacterMenu');
  await app.waitCards('CharacterLayout', catalogue.characters.length);
  await search(app, 'CharacterFilters', 'kazuha');
  await app.tapCard('CharacterLayout', 'Kaedehara Kazuha');
  await app.waitShown('DefaultMenu');

  const panels = await app.page.evaluate(() =>
    [...document.querySelectorAll('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]')].map((el) => ({
      name: el.querySelector('[data-name="MaterialName"]').textContent,
      portrait: el.querySelector('[data-name="Portrait"]').getAttribute('alt'),
    })),
  );
  assert.deepEqual(panels.map((p) => p.name).sort(), needed.map((m) => m.materialName).sort());
  for (const p of panels) assert.equal(p.portrait, 'Edit', `${p.name}: several materials at once get the edit picture`);

  for (const day of WEEKDAYS) {
    const expected = needed.filter((m) => m.dayTimeList.includes(day)).map((m) => m.materialName).sort();
    const names = await app.page.evaluate(
      (day) => [...document.querySelectorAll(`[data-name="${day}Layout"] [data-name="MaterialName"]`)].map((n) => n.textContent),
      day,
    );
    assert.deepEqual(names.sort(), expected, day);
  }
  const stored = JSON.parse((await app.storage()).materialListSave.slice(2));
  assert.equal(stored.length, needed.length);
  app.assertNoErrors();
});

test('the material and weapon screens filter by kind, type and stars, and say when nothing matches', async (t) => {
  const app = await openApp(t, { storage: quiet, seed: 5 });
  await app.tap('AddButton');
  await app.tap('PickMaterials');
  await app.waitShown('MaterialMenu');
  await app.waitCards('MaterialLayout', catalogue.materials.length);
  await app.page.locator(`${byName('MaterialFilters')} ${byName('Kind')}`).selectOption({ label: 'Talent books' });
  await app.frames(2);
  await search(app, 'MaterialFilters', 'philosophies of fr');
  assert.deepEqual(await visibleCardNames(app, 'MaterialLayout'), ['Philosophies of Freedom']);
  await search(app, 'MaterialFilters', 'philosophies of nothing');
  assert.deepEqual(await visibleCardNames(app, 'MaterialLayout'), []);
  assert.ok(await app.shown('MaterialNoMatch'));
  await app.page.locator(`${byName('MaterialNoMatch')} ${byName('ClearFilters')}`).tap();
  await app.frames(2);
  assert.equal((await visibleCardNames(app, 'MaterialLayout')).length, catalogue.materials.length);
  assert.equal(await app.shown('MaterialNoMatch'), false);
  app.assertNoErrors();
});

test('a list in a new order starts at the top', async (t) => {
  const app = await openApp(t, { storage: quiet, seed: 5 });
  await app.tap('AddButton');
  await app.tap('PlanWeapon');
  await app.waitShown('WeaponSelectionMenu');
  await app.waitCards('WeaponLayout', catalogue.weapons.length);
  const scroller = app.locator('WeaponLayoutScroll');
  await scroller.evaluate((el) => el.scrollTo(0, 3000));
  await app.frames(3);
  assert.ok((await scroller.evaluate((el) => el.scrollTop)) > 1000, 'scrolled down the list');
  await app.locator('SortWeapons').selectOption({ label: 'Name' });
  await app.frames(3);
  assert.equal(await scroller.evaluate((el) => el.scrollTop), 0);
  app.assertNoErrors();
});
