// Goals in a real browser: a character's goal set from its information screen
// in a few taps, listed with what it still misses, a count raised in its
// detail, and all of it kept across a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byName, openApp } from './helper.mjs';
import { material, quiet, storedPlan } from './board-fixtures.mjs';

const ROWS = `${byName('GoalDetailList')} > ${byName('GoalMaterialRow(Clone)')}`;
const CARDS = `${byName('GoalListLayout')} > ${byName('GoalCard(Clone)')}`;

// Amber's information screen, from the board's + and "A character".
async function openAmber(app) {
  await app.tap('AddButton');
  await app.tap('PlanCharacter');
  await app.waitShown('CharacterSelectionMenu');
  await app.tapCard('CharacterLayoutSelection', 'Amber');
  await app.waitShown('CharacterInfoMenu');
}

async function openGoals(app) {
  await app.tap('AddButton');
  await app.tap('OpenGoals');
  await app.waitShown('GoalsMenu');
}

test('a player sets a character goal, counts a material and finds both after a reload', async (t) => {
  const app = await openApp(t, { storage: quiet, seed: 7 });
  await openAmber(app);
  await app.tap('SetCharacterGoal');
  await app.waitShown('GoalEditMenu');
  assert.equal(await app.text('SubjectName'), 'Amber');
  assert.match(await app.text('Summary'), /^[\d,]+ items · [\d,]+ mora · /);
  // A typed level that is not a number is refused and the stored one shows again.
  const level = app.page.locator(`${byName('LevelRow')} ${byName('Level')} ${byName('Input')}`);
  await level.fill('2x');
  await level.press('Enter');
  await app.frames(2);
  assert.equal(await app.text('Problem'), 'Type a number with digits only.');
  assert.equal(await level.inputValue(), '1');
  await app.tap('CommitGoal');
  await app.waitShown('GoalsMenu');

  const card = app.page.locator(CARDS);
  assert.equal(await card.count(), 1);
  assert.equal(await card.locator(byName('Name')).textContent(), 'Amber');
  assert.equal(await card.locator(byName('Levels')).first().textContent(), 'Lv 1 → 90 · phase 0 → 6');
  const missing = Number((await card.locator(byName('Progress')).textContent()).match(/^(\d+) materials still missing$/)[1]);

  await card.locator(byName('Open')).tap();
  await app.waitShown('GoalDetail');
  const rows = app.page.locator(ROWS);
  assert.equal(await rows.count(), missing, 'with nothing counted, every material of the goal is missing');
  const first = rows.first();
  const name = await first.locator(byName('Name')).textContent();
  await first.locator(byName('Plus')).tap();
  await app.frames(2);
  assert.equal(await first.locator(`${byName('Have')} ${byName('Value')}`).textContent(), '1');
  assert.match(await first.locator(byName('Got')).textContent(), /^1 \/ [\d,]+$/);

  await app.reload();
  await openGoals(app);
  assert.equal(await app.page.locator(CARDS).count(), 1);
  await app.page.locator(CARDS).locator(byName('Open')).tap();
  await app.waitShown('GoalDetail');
  const kept = app.page.locator(ROWS).filter({ has: app.page.locator(`${byName('Name')}:text-is(${JSON.stringify(name)})`) });
  assert.equal(await kept.locator(`${byName('Have')} ${byName('Value')}`).textContent(), '1');
  assert.deepEqual(app.errors, []);
});

test("a goal's materials show on the board with its portrait, finish in green, open the material view and are kept", async (t) => {
  const amber = { id: 1, kind: 'character', subject: 'Amber', level: 1, phase: 0, targetLevel: 90, targetPhase: 6,
    talents: [1, 1, 1], targetTalents: [10, 10, 10], portrait: 'character/Amber', skipped: [] };
  const app = await openApp(t, { storage: { ...quiet, ...storedPlan([amber], { CrownOfInsight: 1 }) }, seed: 7 });
  const panels = app.page.locator(`${byName('VerticalLayout')} > .fp-chunk > ${byName('GoalPanel(Clone)')}`);
  assert.ok((await panels.count()) >= 10, 'every material of the goal has a panel');
  assert.equal(await app.page.locator(byName('EmptyHint')).isVisible(), false);
  const crown = panels.filter({ has: app.page.locator(`${byName('MaterialName')}:text-is("Crown of Insight")`) });
  assert.equal(await crown.locator(byName('QuantityText')).textContent(), '1 / 3');
  assert.equal(await crown.locator(byName('Note')).textContent(), '2 missing');
  assert.equal(await crown.locator(byName('Source')).textContent(), material('CrownOfInsight').source);
  assert.equal(await crown.locator(`${byName('Portraits')} img`).getAttribute('alt'), 'Amber');

  for (let n = 0; n < 2; n++) {
    await crown.locator(byName('Plus')).tap();
    await app.frames(2);
  }
  assert.equal(await crown.locator(byName('QuantityText')).textContent(), '3 / 3');
  assert.match(await crown.getAttribute('class'), /\bdone\b/);
  assert.equal(await crown.locator(byName('Note')).textContent(), 'done');
  // Amber's talent books drop on Mondays: the weekday list shows them too.
  const monday = app.page.locator(`${byName('MondayLayout')} > .fp-chunk > ${byName('GoalDayPanel(Clone)')}`);
  assert.ok((await monday.count()) > 0);
  assert.equal(await app.page.locator(byName('MondayLayoutScroll')).isVisible(), true);

  // A tap opens the material view: the one count, typed; Back keeps the board where it was.
  const top = await app.page.evaluate(() => document.scrollingElement.scrollTop);
  await crown.locator(byName('Open')).tap();
  await app.waitShown('PanelEditMenu');
  const info = byName('PanelInfo(Clone)');
  assert.equal(await app.page.locator(`${info} ${byName('MaterialName')}`).textContent(), 'Crown of Insight');
  assert.equal(await app.page.locator(`${info} ${byName('Need')}`).isVisible(), false);
  await app.page.locator(`${info} ${byName('Have')} ${byName('Input')}`).fill('4');
  await app.page.locator(`${info} ${byName('Have')} ${byName('Input')}`).press('Enter');
  await app.frames(2);
  await app.tap('Back', { index: 0 });
  await app.waitShown('DefaultMenu');
  await app.frames(2);
  assert.equal(await crown.locator(byName('QuantityText')).textContent(), '4 / 3');
  assert.equal(await app.page.evaluate(() => document.scrollingElement.scrollTop), top);
  // Its portrait opens the goal with its materials.
  await crown.locator(`${byName('Portraits')} button`).tap();
  await app.waitShown('GoalDetail');

  await app.reload();
  const kept = app.page.locator(`${byName('VerticalLayout')} > .fp-chunk > ${byName('GoalPanel(Clone)')}`)
    .filter({ has: app.page.locator(`${byName('MaterialName')}:text-is("Crown of Insight")`) });
  assert.equal(await kept.locator(byName('QuantityText')).textContent(), '4 / 3');
  assert.deepEqual(app.errors, []);
});

test('"I have this character" puts it in the roster, and a goal set then starts at its levels', async (t) => {
  const app = await openApp(t, { storage: quiet, seed: 7 });
  await openAmber(app);
  assert.equal(await app.text('OwnedCharacter'), 'I have this character');
  await app.tap('OwnedCharacter');
  await app.waitShown('OwnedSheet');
  const sheet = (row, part) => app.page.locator(`${byName('OwnedSheet')} ${byName(row)} ${byName(part)}`);
  for (let n = 0; n < 4; n++) await sheet('OwnedPhase', 'Plus').tap();
  await app.frames(2);
  const level = sheet('OwnedLevel', 'Input');
  await level.fill('70');
  await level.press('Enter');
  await app.frames(2);
  for (let n = 0; n < 5; n++) await sheet('OwnedSkill', 'Plus').tap();
  await app.frames(2);
  assert.equal(await sheet('OwnedPhase', 'Value').textContent(), '4');
  assert.equal(await sheet('OwnedSkill', 'Value').textContent(), '6');
  await app.tap('SaveOwned');
  await app.frames(3);
  assert.equal(await app.page.locator(byName('OwnedSheet')).isVisible(), false);
  assert.equal(await app.text('OwnedCharacter'), 'Mine · Lv 70 · phase 4');
  const stored = JSON.parse((await app.storage()).roster.slice(2));
  assert.deepEqual(stored.characters.map((c) => [c.key, c.level, c.phase, c.talents]), [['Amber', 70, 4, [1, 6, 1]]]);

  await app.reload();
  await openAmber(app);
  await app.tap('SetCharacterGoal');
  await app.waitShown('GoalEditMenu');
  assert.equal(await app.page.locator(`${byName('LevelRow')} ${byName('Level')} ${byName('Input')}`).inputValue(), '70');
  assert.equal(await app.page.locator(`${byName('PhaseRow')} ${byName('Phase')} ${byName('Value')}`).textContent(), '4');
  await app.tap('CommitGoal');
  await app.waitShown('GoalsMenu');
  const card = app.page.locator(CARDS);
  assert.equal(await card.locator(byName('Levels')).first().textContent(), 'Lv 70 → 90 · phase 4 → 6');
  assert.equal(await card.locator(byName('Talents')).first().textContent(), 'Talents 1-6-1 → 10-10-10');
  assert.deepEqual(app.errors, []);
});
