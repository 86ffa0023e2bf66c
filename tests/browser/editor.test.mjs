// The goal editor in a real browser: a tap in a number box selects what it
// shows so typing replaces it, the level follows the phase, and Back after an
// edit asks before the change is dropped.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byName, openApp } from './helper.mjs';
import { quiet, storedPlan } from './board-fixtures.mjs';

const amber = { id: 1, kind: 'character', subject: 'Amber', level: 1, phase: 0, targetLevel: 90, targetPhase: 6,
  talents: [1, 1, 1], targetTalents: [10, 10, 10], portrait: 'character/Amber', skipped: [] };
const CARD = `${byName('GoalListLayout')} > ${byName('GoalCard(Clone)')}`;

async function editAmber(app) {
  await app.tap('AddButton');
  await app.tap('OpenGoals');
  await app.waitShown('GoalsMenu');
  const edit = app.page.locator(`${CARD} ${byName('Edit')}`);
  if (app.hasTouch) await edit.tap();
  else await edit.click();
  await app.waitShown('GoalEditMenu');
}

const box = (app, stepper) => app.page.locator(`${byName('LevelRow')} ${byName(stepper)} ${byName('Input')}`);
const phase = (app, stepper) => app.page.locator(`${byName('PhaseRow')} ${byName(stepper)} ${byName('Value')}`);

for (const [how, touch] of [['a tap', true], ['a click', false]]) {
  test(`${how} in the level box selects it: typing 70 gives 70 and the phase follows`, async (t) => {
    const app = await openApp(t, { storage: { ...quiet, ...storedPlan([amber]) }, hasTouch: touch, isMobile: touch });
    await editAmber(app);
    const level = box(app, 'TargetLevel');
    assert.equal(await level.inputValue(), '90');
    if (touch) await level.tap();
    else await level.click();
    await app.frames(2);
    assert.deepEqual(await level.evaluate((el) => [el.selectionStart, el.selectionEnd]), [0, 2], 'the whole value is selected');
    await app.page.keyboard.type('70');
    await app.page.keyboard.press('Enter');
    await app.frames(2);
    assert.equal(await level.inputValue(), '70');
    assert.equal(await phase(app, 'TargetPhase').textContent(), '5', 'level 70 is reached at phase 5');
    assert.equal(await app.shown('Problem'), false);
    assert.deepEqual(app.errors, []);
  });
}

test('raising the phase moves the level; Back after an edit asks, and Discard drops it', async (t) => {
  const app = await openApp(t, { storage: { ...quiet, ...storedPlan([amber]) } });
  await editAmber(app);
  await app.page.locator(`${byName('PhaseRow')} ${byName('Phase')} ${byName('Plus')}`).tap();
  await app.frames(2);
  assert.equal(await phase(app, 'Phase').textContent(), '1');
  assert.equal(await box(app, 'Level').inputValue(), '20', 'phase 1 starts at level 20');
  await app.page.locator(`${byName('PhaseRow')} ${byName('Phase')} ${byName('Plus')}`).tap();
  await app.frames(2);
  assert.equal(await box(app, 'Level').inputValue(), '40');

  // Back asks; "Keep editing" keeps the change, Discard drops it.
  await app.tap('BackButton', { index: await backIndex(app) });
  assert.ok(await app.shown('DiscardConfirm'));
  assert.equal(await app.page.locator(`${byName('DiscardConfirm')} ${byName('Title')}`).textContent(), 'Discard changes?');
  await app.page.locator(`${byName('DiscardConfirm')} ${byName('Cancel')}`).tap();
  await app.frames(2);
  assert.equal(await app.shown('DiscardConfirm'), false);
  assert.equal(await box(app, 'Level').inputValue(), '40');
  await app.back();
  assert.ok(await app.shown('DiscardConfirm'), 'the back key asks too');
  await app.page.locator(`${byName('DiscardConfirm')} ${byName('Confirm')}`).tap();
  await app.waitShown('GoalsMenu');
  assert.equal(await app.page.locator(`${CARD} ${byName('Levels')}`).first().textContent(), 'Lv 1 → 90 · phase 0 → 6');

  // Nothing changed: Back leaves at once.
  await app.page.locator(`${CARD} ${byName('Edit')}`).tap();
  await app.waitShown('GoalEditMenu');
  await app.tap('BackButton', { index: await backIndex(app) });
  await app.waitShown('GoalsMenu');
  assert.equal(await app.shown('DiscardConfirm'), false);
  assert.deepEqual(app.errors, []);
});

// The editor's own back button among the screens' back buttons.
function backIndex(app) {
  return app.page.locator(byName('BackButton')).evaluateAll((els) =>
    els.findIndex((el) => el.closest('[data-name="GoalEditMenu"]')));
}
