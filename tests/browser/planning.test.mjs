// Planning by taps in a real browser: a character's materials from the hub to
// the board, a weapon's through the weapon lookup, materials picked straight
// from the catalogue, the sort orders, and the mute switch across a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { byName, openApp } from './helper.mjs';
import { quiet } from './board-fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const catalogue = JSON.parse(readFileSync(path.resolve(here, '../../data/catalogue/catalogue.json'), 'utf8'));
const materialName = (n) => catalogue.materials.find((m) => m.objectName === n).materialName;
const weaponName = (n) => catalogue.weapons.find((w) => w.objectName === n).weaponName;


async function cardNames(app, list) {
  return app.cards(list).locator(byName('Name')).allTextContents();
}

// The board's panels as "material name / portrait".
function boardPanels(app) {
  return app.page.evaluate(() =>
    [...document.querySelectorAll('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]')].map(
      (el) => `${el.querySelector('[data-name="MaterialName"]').textContent} / ${el.querySelector('[data-name="Portrait"]').getAttribute('alt')}`,
    ),
  );
}

test('a player tracks a character’s materials from the hub to the board', async (t) => {
  const app = await openApp(t, { storage: quiet, seed: 7 });
  await app.tap('AddButton');
  await app.tap('PlanCharacter');
  await app.waitShown('CharacterSelectionMenu');
  await app.waitCards('CharacterLayoutSelection', catalogue.characters.length);
  await app.tapCard('CharacterLayoutSelection', 'Venti');
  await app.waitShown('CharacterInfoMenu');
  assert.equal(await app.text('CharacterShowcase'), 'Venti');

  const needed = catalogue.materials.filter((m) => m.characterList.includes('Venti')).map((m) => m.materialName);
  await app.waitCards('MaterialToAscendCharacterLayout', needed.length);
  assert.deepEqual((await cardNames(app, 'MaterialToAscendCharacterLayout')).sort(), [...needed].sort());
  assert.equal(await app.page.locator(`${byName('MaterialToAscendCharacterLayout')} > ${byName('textAlert')}`).isVisible(), false, 'no alert');

  await app.tapCard('MaterialToAscendCharacterLayout', materialName('Cecilia'));
  assert.ok(await app.card('MaterialToAscendCharacterLayout', materialName('Cecilia')).locator(byName('Check')).isVisible());
  await app.tap('CharacterInfoForCharacter');
  await app.waitShown('CharacterMenu');
  await app.waitCards('CharacterLayout', catalogue.characters.length);
  await app.tapCard('CharacterLayout', 'Venti');

  await app.waitShown('DefaultMenu');
  assert.deepEqual(await boardPanels(app), [`${materialName('Cecilia')} / Venti`]);
  const stored = JSON.parse((await app.storage()).materialListSave.slice(2));
  assert.deepEqual(stored.map((m) => m.materialName), [materialName('Cecilia')]);
  app.assertNoErrors();
});

test('a player tracks a weapon’s materials through the weapon lookup', async (t) => {
  const app = await openApp(t, { storage: quiet, seed: 11 });
  await app.tap('AddButton');
  await app.tap('PlanWeapon');
  await app.waitShown('WeaponSelectionMenu');
  await app.waitCards('WeaponLayout', catalogue.weapons.length);
  await app.tapCard('WeaponLayout', weaponName('AmosBow'));
  await app.waitShown('WeaponInfoMenu');
  assert.equal(await app.text('WeaponShowcase'), weaponName('AmosBow'));

  const needed = catalogue.materials.filter((m) => m.weaponAscensionUsage.includes('AmosBow'));
  await app.waitCards('MaterialToAscendWeaponLayout', needed.length);
  const first = needed.map((m) => m.materialName).find(Boolean);
  await app.tapCard('MaterialToAscendWeaponLayout', first);
  await app.tap('WeaponInfoForWeapon');
  await app.wait(0.5);
  await app.waitCards('WeaponLayout', catalogue.weapons.length);
  await app.tapCard('WeaponLayout', weaponName('AmosBow'));

  await app.waitShown('DefaultMenu');
  assert.deepEqual(await boardPanels(app), [`${first} / ${weaponName('AmosBow')}`]);
  app.assertNoErrors();
});

test('a character and a weapon open the same way: one tap shows the materials, with the actions in one order', async (t) => {
  const app = await openApp(t, { storage: quiet, seed: 5 });
  const actions = (menu) =>
    app.page.locator(`${byName(menu)} ${byName('Actions')} > *`).evaluateAll((els) => els.map((el) => el.textContent.trim()));
  const flows = [
    ['PlanCharacter', 'CharacterSelectionMenu', 'CharacterLayoutSelection', 'Amber', 'CharacterInfoMenu', 'CharacterShowcase'],
    ['PlanWeapon', 'WeaponSelectionMenu', 'WeaponLayout', weaponName('AmosBow'), 'WeaponInfoMenu', 'WeaponShowcase'],
  ];
  const seen = [];
  for (const [choice, list, cards, name, info, showcase] of flows) {
    await app.tap('AddButton');
    await app.tap(choice);
    await app.waitShown(list);
    assert.equal(await app.page.locator(`${byName(list)} ${byName('Actions')}`).count(), 0, `${list}: nothing to confirm`);
    await app.tapCard(cards, name);
    await app.waitShown(info);
    assert.equal(await app.text(showcase), name);
    seen.push(await actions(info));
    // The back key returns to the list, ready for another pick.
    await app.back();
    await app.waitShown(list);
    await app.tapCard(cards, name);
    await app.waitShown(info);
    await app.back();
    await app.waitShown(list);
    await app.back();
    await app.back();
    await app.waitShown('DefaultMenu');
  }
  assert.deepEqual(seen[0], ['Set a goal', 'I have this character', 'For a character', 'For a weapon']);
  assert.deepEqual(seen[1], ['Set a goal', 'I have this weapon', 'For a character', 'For a weapon']);
  app.assertNoErrors();
});

test('two materials picked straight from the material catalogue', async (t) => {
  const app = await openApp(t, { storage: quiet, seed: 3 });
  await app.tap('AddButton');
  await app.tap('PickMaterials');
  await app.waitShown('MaterialMenu');
  await app.waitCards('MaterialLayout', catalogue.materials.length);
  assert.ok(await app.shown('CharacterEvolve'));
  assert.equal(await app.shown('allSelected'), false);

  await app.tapCard('MaterialLayout', materialName('CallaLily'));
  await app.tapCard('MaterialLayout', materialName('Cecilia'));
  assert.ok(await app.shown('allSelected'), 'two picked: the button that tracks them all');
  assert.equal(await app.shown('CharacterEvolve'), false);
  await app.tap('allSelected');

  await app.waitShown('DefaultMenu');
  const panels = await boardPanels(app);
  assert.deepEqual([...panels].sort(), [`${materialName('CallaLily')} / Edit`, `${materialName('Cecilia')} / Edit`].sort());
  app.assertNoErrors();
});

test('a sort order changed on each catalogue', async (t) => {
  const app = await openApp(t, { storage: quiet, seed: 5 });
  const sortedByName = (names) => app.page.evaluate((names) => [...names].sort(new Intl.Collator().compare), names);
  const pick = async (dropdown, label) => {
    await app.locator(dropdown).selectOption({ label });
    await app.frames(2);
  };

  await app.tap('AddButton');
  await app.tap('PickMaterials');
  await app.waitShown('MaterialMenu');
  await app.waitCards('MaterialLayout', catalogue.materials.length);
  await pick('SortMaterials', 'Name');
  await app.waitCards('MaterialLayout', catalogue.materials.length);
  assert.deepEqual(await cardNames(app, 'MaterialLayout'), await sortedByName(catalogue.materials.map((m) => m.materialName)));

  await app.tap('BackButton', { index: await backIndex(app, 'MaterialMenu') });
  await app.tap('PlanWeapon');
  await app.waitShown('WeaponSelectionMenu');
  await pick('SortWeapons', 'Name');
  await app.waitCards('WeaponLayout', catalogue.weapons.length);
  assert.deepEqual(await cardNames(app, 'WeaponLayout'), await sortedByName(catalogue.weapons.map((w) => w.weaponName)));

  await app.tap('BackButton', { index: await backIndex(app, 'WeaponSelectionMenu') });
  await app.tap('PlanCharacter');
  await app.waitShown('CharacterSelectionMenu');
  await pick('SortCharacterSelection', 'Element');
  await app.waitCards('CharacterLayoutSelection', catalogue.characters.length);
  const elements = ['Anemo', 'Cryo', 'Electro', 'Dendro', 'Geo', 'Hydro', 'Pyro'];
  const shownElements = await app.cards('CharacterLayoutSelection').locator(byName('Element')).evaluateAll((els) => els.map((e) => e.alt));
  const ranks = shownElements.map((e) => elements.indexOf(e));
  assert.ok(ranks.every((r) => r >= 0), 'every card shows its element');
  assert.deepEqual(ranks, [...ranks].sort((a, b) => a - b), 'characters grouped by element');
  app.assertNoErrors();
});

// The index of a menu's back button among all the back buttons.
async function backIndex(app, menu) {
  return app.page.evaluate((menu) => {
    const all = [...document.querySelectorAll('[data-name="BackButton"]')];
    return all.findIndex((b) => b.closest(`[data-name="${menu}"]`));
  }, menu);
}

test('the mute switch is remembered across a reload', async (t) => {
  const app = await openApp(t, { storage: quiet });
  assert.ok(await app.shown('SoundOn'), 'sound is on at first');
  await app.tap('SoundOn');
  assert.ok(await app.shown('SoundOff'));
  assert.equal((await app.storage()).SoundSwitch, 'b:1');

  await app.reload();
  assert.ok(await app.shown('SoundOff'), 'still off after a reload');
  assert.equal(await app.shown('SoundOn'), false);
  const before = (await app.record()).sounds.length;
  await app.tap('AddButton');
  await app.tap('PickMaterials');
  await app.waitShown('MaterialMenu');
  await app.waitCards('MaterialLayout', catalogue.materials.length);
  await app.tapCard('MaterialLayout', materialName('CallaLily'));
  assert.equal((await app.record()).sounds.length, before, 'no sound while muted');

  await app.tap('BackButton', { index: await backIndex(app, 'MaterialMenu') });
  await app.tap('BackButton', { index: await backIndex(app, 'SelectionMenu') });
  await app.tap('SoundOff');
  assert.ok(await app.shown('SoundOn'));
  assert.equal((await app.storage()).SoundSwitch, 'b:0');
  await app.tap('AddButton');
  await app.tap('PickMaterials');
  const sounds = (await app.record()).sounds;
  assert.ok(sounds.length > before, 'taps click again');
  assert.ok(sounds.at(-1).url.includes('click'));
  app.assertNoErrors();
});
