// Editing a tracked material in a real browser: the steppers, a typed
// quantity, the portrait chooser, tracking the ingredient and deleting, all
// visible on the board after going back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './helper.mjs';
import { catalogue, material, storedBoard, storedPlan, tracked } from './board-fixtures.mjs';

const INFO = '[data-name="PanelEditMenu"] [data-name="PanelInfo(Clone)"]';

// The board panel showing the named material.
function boardPanel(app, materialName) {
  return app.page
    .locator('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]')
    .filter({ has: app.page.locator(`[data-name="MaterialName"]:text-is("${materialName}")`) });
}

async function infoTap(app, path) {
  const selector = [INFO, ...path.map((n) => `[data-name="${n}"]`)].join(' ');
  await app.page.locator(selector).first().tap();
  await app.frames(2);
}

async function infoText(app, path) {
  const selector = [INFO, ...path.map((n) => `[data-name="${n}"]`)].join(' ');
  return app.page.locator(selector).first().textContent();
}

test('a player edits a panel and sees every change on the board', async (t) => {
  const secretions = material('SlimeSecretions').materialName;
  const condensate = material('SlimeCondensate').materialName;
  const app = await openApp(t, {
    storage: storedBoard([tracked('SlimeSecretions', { have: 1, need: 4 }), tracked('TeachingsOfFreedom')]),
  });
  await boardPanel(app, secretions).locator('[data-name="Open"]').tap();
  await app.frames(2);
  assert.ok(await app.shown('PanelEditMenu'));
  assert.equal(await infoText(app, ['Have', 'Value']), '1');
  assert.equal(await infoText(app, ['Need', 'Value']), '4');
  assert.equal(await infoText(app, ['Crafting', 'Count']), '3x');

  await infoTap(app, ['Have', 'Plus']);
  await infoTap(app, ['Need', 'Minus']);
  await infoTap(app, ['Need', 'Minus']);
  assert.equal(await infoText(app, ['Have', 'Value']), '2');
  assert.equal(await infoText(app, ['Need', 'Value']), '2');

  // A typed need: the number field takes digits and sets the value when done.
  const needInput = app.page.locator(`${INFO} [data-name="Need"] [data-name="Input"]`);
  assert.equal(await needInput.getAttribute('inputmode'), 'numeric');
  await needInput.tap();
  await needInput.fill(' 12 ');
  await needInput.press('Enter');
  await app.frames(2);
  assert.equal(await infoText(app, ['Need', 'Value']), '12');

  // Typed counts follow the buttons' rule: refused entries say why and show the stored count again.
  for (const [typed, why] of [['-5', 'A count cannot be below 0.'], ['2147483648', 'A count can be at most 2,147,483,647.'], ['3.5', 'Type a whole number with digits only.']]) {
    await needInput.tap();
    await needInput.fill(typed);
    await needInput.press('Enter');
    await app.frames(2);
    assert.equal(await infoText(app, ['Need', 'Value']), '12', `${typed}: the count stays`);
    assert.equal(await needInput.inputValue(), '12', `${typed}: the field shows the stored count`);
    assert.equal((await app.record()).notices.at(-1), why);
    assert.ok(await app.page.locator('.fp-toast', { hasText: why }).isVisible(), `${typed}: the reason is on screen`);
  }

  // The portrait, through the character chooser.
  await infoTap(app, ['Goal', 'ChangeGoal']);
  await infoTap(app, ['SmallSelectCharacterWeaponMenu', 'ChooseCharacter']);
  await app.waitShown('CharacterMenu');
  const card = app.page.locator('[data-name="CharacterLayout"] > *').first();
  const characterName = await card.locator('[data-name="Name"]').first().textContent();
  await card.tap();
  await app.frames(2);
  assert.ok(await app.shown('PanelEditMenu'));
  assert.equal(await infoText(app, ['Goal', 'GoalText', 'PortraitName']), characterName);

  // Back on the board: the rebuilt panel shows the new numbers and portrait.
  await app.tap('Back');
  assert.ok(await app.shown('DefaultMenu'));
  const onBoard = boardPanel(app, secretions);
  assert.equal(await onBoard.locator('[data-name="QuantityText"]').textContent(), '2 / 12');
  assert.equal(await onBoard.locator('[data-name="Portrait"]').getAttribute('alt'), characterName);

  // Tracking the ingredient adds its panel with the edit picture.
  await onBoard.locator('[data-name="Open"]').tap();
  await app.frames(2);
  await infoTap(app, ['Crafting', 'Ingredient', 'TrackIngredient']);
  assert.ok(await app.shown('DefaultMenu'));
  const ingredient = boardPanel(app, condensate);
  assert.equal(await ingredient.count(), 1);
  assert.equal(await ingredient.locator('[data-name="QuantityText"]').textContent(), '0 / 1');
  assert.equal(await ingredient.locator('[data-name="Portrait"]').getAttribute('alt'), 'Edit');

  // Stopping tracking leaves the board without the panel and the store without
  // the material, and offers Undo, which brings both back exactly.
  const listBefore = (await app.storage()).materialListSave;
  const boardBefore = await app.page.locator('[data-name="VerticalLayout"]').innerHTML();
  await boardPanel(app, secretions).locator('[data-name="Open"]').tap();
  await app.frames(2);
  await infoTap(app, ['Delete']);
  assert.ok(await app.shown('DefaultMenu'));
  assert.equal(await boardPanel(app, secretions).count(), 0);
  const stored = JSON.parse((await app.storage()).materialListSave.slice(2));
  assert.deepEqual(
    stored.map((m) => m.materialName),
    [material('TeachingsOfFreedom').materialName, condensate],
  );
  assert.ok(await app.shown('TrackUndoBar'));
  assert.equal(await app.page.locator('[data-name="TrackUndoBar"] [data-name="UndoText"]').textContent(), `Stopped tracking ${secretions}`);
  await app.tap('UndoStopTracking');
  assert.equal((await app.storage()).materialListSave, listBefore, 'the stored list as before');
  assert.equal(await boardPanel(app, secretions).locator('[data-name="QuantityText"]').textContent(), '2 / 12');
  assert.equal(await app.page.locator('[data-name="VerticalLayout"]').innerHTML(), boardBefore, 'the board as before');
  assert.equal(await app.shown('TrackUndoBar'), false);
  app.assertNoErrors();
});

test('the count field takes typed or pasted text whole: a NUL or more than its 12 characters is refused with the reason', async (t) => {
  const secretions = material('SlimeSecretions').materialName;
  const app = await openApp(t, { storage: storedBoard([tracked('SlimeSecretions', { have: 3, need: 4 })]) });
  await boardPanel(app, secretions).locator('[data-name="Open"]').tap();
  await app.frames(2);
  const haveInput = app.page.locator(`${INFO} [data-name="Have"] [data-name="Input"]`);
  const counts = async () => {
    const s = await app.storage();
    return { list: s.materialListSave, inventory: s.planInventory };
  };
  const before = await counts();
  assert.equal(JSON.parse(before.list.slice(2))[0].currentQuantity, 3);
  // fill() types as one insertion, as a paste does; insertText() is the keyboard's own.
  for (const [typed, why, enter] of [
    ['7\u00005', 'Type a whole number with digits only.', (v) => haveInput.fill(v)],
    ['00000000000007', 'Type at most 12 characters.', (v) => haveInput.fill(v)],
    ['00000000000007', 'Type at most 12 characters.', (v) => app.page.keyboard.insertText(v)],
  ]) {
    const label = JSON.stringify(typed);
    await haveInput.tap();
    await haveInput.selectText();
    await enter(typed);
    assert.equal(await haveInput.inputValue(), typed, `${label}: the page's field holds all of it`);
    await haveInput.press('Enter');
    await app.frames(3);
    assert.equal(await infoText(app, ['Have', 'Value']), '3', `${label}: the count stays`);
    assert.equal(await haveInput.inputValue(), '3', `${label}: the field shows the stored count`);
    assert.equal((await app.record()).notices.at(-1), why);
    assert.ok(await app.page.locator('.fp-toast', { hasText: why }).last().isVisible(), `${label}: the reason is on screen`);
    assert.deepEqual(await counts(), before, `${label}: the stored count is unchanged`);
  }

  // Leading zeros within the limit are read as typed.
  await haveInput.tap();
  await haveInput.fill('000000000007');
  await haveInput.press('Enter');
  await app.frames(3);
  assert.equal(await infoText(app, ['Have', 'Value']), '7');
  assert.equal(JSON.parse((await app.storage()).materialListSave.slice(2))[0].currentQuantity, 7);
  app.assertNoErrors();
});

test('the material view names the monsters that drop it, and a tap tells what else of the board each one drops', async (t) => {
  const amber = { id: 1, kind: 'character', subject: 'Amber', level: 1, phase: 0, targetLevel: 90, targetPhase: 6,
    talents: [1, 1, 1], targetTalents: [1, 1, 1], portrait: 'character/Amber', skipped: [] };
  const app = await openApp(t, {
    storage: storedBoard([tracked('DamagedMask'), tracked('DiviningScroll')], storedPlan([amber])),
  });
  await boardPanel(app, 'Damaged Mask').locator('[data-name="Open"]').tap();
  await app.frames(2);
  const cards = app.page.locator(`${INFO} [data-name="MonsterRow"] > [data-name="MonsterSprite(Clone)"]`);
  const names = new Map(catalogue.monsters.map((m) => [m.objectName, m.monsterName]));
  const expected = catalogue.materials.find((m) => m.objectName === 'DamagedMask').droppedByMonster.map((k) => names.get(k));
  assert.deepEqual(await cards.locator('[data-name="Name"]').allTextContents(), expected);

  const detail = app.page.locator(`${INFO} [data-name="MonsterDetail"]`);
  const card = (name) => cards.filter({ has: app.page.locator(`[data-name="Name"]:text-is("${name}")`) });
  // Goal materials count as the board's; the shown material and what the monster does not drop do not.
  const cases = [
    ['Hilichurl Shooter', /Firm Arrowhead/, /Divining Scroll|Damaged Mask/],
    ['Anemo Samachurl', /Divining Scroll/, /Arrowhead|Damaged Mask/],
    ['Hilichurl', /^It drops nothing else on your board\.$/, null],
  ];
  for (const [monster, says, never] of cases) {
    await card(monster).scrollIntoViewIfNeeded();
    await card(monster).tap();
    await app.frames(2);
    assert.equal(await detail.locator('[data-name="Title"]').textContent(), monster);
    const text = await detail.locator('[data-name="Text"]').textContent();
    assert.match(text, says, monster);
    if (never) assert.doesNotMatch(text, never, monster);
    assert.equal(await card(monster).getAttribute('aria-pressed'), 'true');
    assert.equal(await app.page.locator(`${INFO} [data-name="MonsterSprite(Clone)"][aria-pressed="true"]`).count(), 1);
    // It opens under the tapped card's row, not at the end of a long list.
    const [c, d] = [await card(monster).boundingBox(), await detail.boundingBox()];
    assert.ok(d.y > c.y && d.y - (c.y + c.height) < 40, `${monster}: the detail sits right below the card`);
  }
  await card('Hilichurl').tap();
  await app.frames(2);
  assert.equal(await detail.isVisible(), false, 'a second tap closes it');
  assert.equal(await card('Hilichurl').getAttribute('aria-pressed'), 'false');
  app.assertNoErrors();
});
