// Names on narrow phones: every character, weapon and material card of the
// catalogue, and a board of long material names, wrap only between words (at
// spaces or real hyphens) and are never cut with "…".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './helper.mjs';
import { catalogue, quiet, storedBoard, tracked } from './board-fixtures.mjs';

const WIDTHS = [320, 360, 390];
const LISTS = [
  { choice: 'PlanCharacter', menu: 'CharacterSelectionMenu', list: 'CharacterLayoutSelection', count: catalogue.characters.length },
  { choice: 'PlanWeapon', menu: 'WeaponSelectionMenu', list: 'WeaponLayout', count: catalogue.weapons.length },
  { choice: 'PickMaterials', menu: 'MaterialMenu', list: 'MaterialLayout', count: catalogue.materials.length },
];

// Each name element under `selector`: a word whose letters sit on two lines,
// or a box whose text runs past it (an ellipsis, or overflow).
function faults(page, selector) {
  return page.evaluate((selector) => {
    const out = [];
    for (const el of document.querySelectorAll(selector)) {
      const text = el.textContent;
      if (!text) continue;
      if (el.scrollWidth > el.clientWidth + 1 || el.scrollHeight > el.clientHeight + 1)
        out.push(`${text}: cut (${el.scrollWidth}x${el.scrollHeight} in ${el.clientWidth}x${el.clientHeight})`);
      const node = [...el.childNodes].find((n) => n.nodeType === Node.TEXT_NODE);
      if (!node) continue;
      // Words end at spaces and after real hyphens, where a line may break.
      const re = /[^\s-]+-?/g;
      for (let m; (m = re.exec(node.data)); ) {
        const range = document.createRange();
        range.setStart(node, m.index);
        range.setEnd(node, m.index + m[0].length);
        const tops = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
        if (tops.size > 1) out.push(`${text}: "${m[0]}" is broken across lines`);
      }
    }
    return out;
  }, selector);
}

// Off-screen cards skip their layout; to be measured, every one is laid out.
function layOutAll(page) {
  return page.evaluate(() => {
    for (const el of document.querySelectorAll('#app *'))
      if (getComputedStyle(el).contentVisibility !== 'visible') el.style.contentVisibility = 'visible';
  });
}

for (const width of WIDTHS) {
  test(`catalogue card names at ${width} px wrap between words and are never cut`, async (t) => {
    const app = await openApp(t, { storage: quiet, viewport: { width, height: 740 } });
    const found = [];
    for (const { choice, menu, list, count } of LISTS) {
      await app.tap('AddButton');
      await app.tap(choice);
      await app.waitShown(menu);
      await app.waitCards(list, count);
      await layOutAll(app.page);
      await app.frames(2);
      const selector = `[data-name="${list}"] > .pick-card .card-name`;
      assert.equal(await app.page.locator(selector).count(), count, `${list}: every card has its name`);
      found.push(...(await faults(app.page, selector)).map((f) => `${list}: ${f}`));
      await app.back();
      await app.back();
    }
    assert.deepEqual(found, [], `at ${width} px`);
    assert.deepEqual(app.errors, []);
  });
}

// The longest material names of the catalogue, tracked on the board.
const longest = [...catalogue.materials]
  .sort((a, b) => b.materialName.length - a.materialName.length)
  .slice(0, 12)
  .map((m) => tracked(m.objectName, { have: 1, need: 3 }));

test('board panel names wrap between words and are never cut', async (t) => {
  for (const width of WIDTHS) {
    const app = await openApp(null, { storage: storedBoard(longest, quiet), viewport: { width, height: 740 } });
    try {
      await app.frames(3);
      await layOutAll(app.page);
      await app.frames(2);
      const selector = '.panel .name, .day-panel .name';
      assert.ok((await app.page.locator(selector).count()) >= longest.length);
      assert.deepEqual(await faults(app.page, selector), [], `the board at ${width} px`);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  }
});

test("the longest weapon names wrap beside the weapon's picture rather than being cut", async (t) => {
  const app = await openApp(t, { storage: quiet, viewport: { width: 320, height: 740 } });
  const longNames = [...catalogue.weapons].sort((a, b) => b.weaponName.length - a.weaponName.length).slice(0, 3);
  await app.tap('AddButton');
  await app.tap('PlanWeapon');
  await app.waitShown('WeaponSelectionMenu');
  await app.waitCards('WeaponLayout', catalogue.weapons.length);
  const found = [];
  for (const w of longNames) {
    await app.tapCard('WeaponLayout', w.weaponName);
    await app.waitShown('WeaponInfoMenu');
    const selector = '[data-name="WeaponInfoMenu"] .showcase .name';
    assert.equal(await app.page.locator(selector).textContent(), w.weaponName);
    found.push(...(await faults(app.page, selector)));
    await app.back();
    await app.waitShown('WeaponSelectionMenu');
  }
  assert.deepEqual(found, []);
  assert.deepEqual(app.errors, []);
});
