// The roster screen in the browser, on a 360-wide phone: empty at first, an
// account file of 40 characters chosen in the real file chooser from there,
// a row for each, one found by its name, Set a goal starting the editor at
// its levels, and the goal added with those current levels; nothing on the
// screen wider than the phone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byName, openApp, PHONES } from './helper.mjs';
import { catalogue, quiet } from './board-fixtures.mjs';
import { accountFile, characterKeys, chooseFile } from './exchange-files.mjs';

const ROWS = `${byName('RosterList')} ${byName('RosterRow(Clone)')}`;
const inRoster = (app, n) => app.page.locator(`${byName('RosterMenu')} ${byName(n)}`);
const inSheet = (app, n) => app.page.locator(`${byName('ImportSheet')} ${byName(n)}`);
const inEditor = (app, n) => app.page.locator(`${byName('GoalEditMenu')} ${byName(n)}`);
const narrow = PHONES.find((p) => p.width === 360);

// Every third character at level 80, phase 5, talents 6 / 8 / 8, constellation 2; the others as the file's default.
const raised = (k) => (k % 3 ? {} : { level: 80, ascension: 5, constellation: 2, talent: { auto: 6, skill: 8, burst: 8 } });
const displayName = (key) => catalogue.characters.find((c) => c.objectName === key).displayName;

test('an account brought in from the empty roster, a character found, a goal set from its levels and added', async (t) => {
  const app = await openApp(t, { storage: quiet, viewport: narrow });
  await app.tap('AddButton');
  await app.tap('OpenRoster');
  await app.waitShown('RosterMenu');
  assert.match(await inRoster(app, 'RosterEmpty').textContent(), /Your roster is empty\. Bring your account in/);

  await inRoster(app, 'BringInButton').tap();
  await app.waitShown('ImportSheet');
  await chooseFile(app, 'account.json', JSON.stringify(accountFile({ counts: 10, characters: 40, character: raised })));
  await inSheet(app, 'Choices').waitFor();
  await inSheet(app, 'ReplaceMine').tap();
  await inSheet(app, 'CloseDone').waitFor();
  await inSheet(app, 'CloseDone').tap();
  await app.frames(3);
  assert.equal(await app.shown('RosterEmpty'), false);
  assert.equal(await app.page.locator(ROWS).count(), 40, 'a row for each character');
  assert.equal(await inRoster(app, 'Characters').textContent(), '40 characters');

  // Nothing overflows the phone's width (a picture not loaded yet measures its alt text: only its box counts).
  const overflow = await app.page.evaluate(() => {
    const out = [];
    for (const el of document.querySelectorAll('[data-name="RosterMenu"] *')) {
      if (!el.offsetParent) continue;
      const r = el.getBoundingClientRect();
      if (r.right > window.innerWidth + 0.5 || (el.tagName !== 'IMG' && el.scrollWidth > el.clientWidth + 1)) out.push(el.getAttribute('data-name'));
    }
    return out;
  });
  assert.deepEqual(overflow, []);

  const name = displayName(characterKeys[0][1]);
  await inRoster(app, 'Search').fill(name.toLowerCase());
  await app.frames(2);
  const shown = app.page.locator(`${ROWS}:visible`);
  assert.ok((await shown.count()) >= 1);
  const row = shown.filter({ has: app.page.locator(`${byName('Name')}:text-is(${JSON.stringify(name)})`) });
  assert.equal(await row.count(), 1, `${name} found`);
  assert.deepEqual(await row.locator('.roster-levels').allTextContents(), ['Lv 80 · phase 5', 'Talents 6 / 8 / 8 · C2']);

  await row.locator(byName('SetGoal')).tap();
  await app.waitShown('GoalEditMenu');
  assert.equal(await inEditor(app, 'SubjectName').textContent(), name);
  assert.equal(await inEditor(app, 'LevelRow').locator(`${byName('Level')} input`).inputValue(), '80');
  assert.equal(await inEditor(app, 'Phase').locator(byName('Value')).textContent(), '5');
  const talents = [];
  for (const n of ['Talent0', 'Talent1', 'Talent2']) talents.push(await inEditor(app, n).locator(byName('Value')).textContent());
  assert.deepEqual(talents, ['6', '8', '8']);

  await inEditor(app, 'CommitGoal').tap();
  await app.waitShown('GoalsMenu');
  const card = app.page.locator(`${byName('GoalsMenu')} ${byName('GoalCard(Clone)')}`);
  assert.equal(await card.count(), 1);
  assert.equal(await card.locator(byName('Name')).textContent(), name);
  assert.equal(await card.locator(byName('Levels')).first().textContent(), 'Lv 80 → 90 · phase 5 → 6');
  assert.equal(await card.locator(byName('Talents')).textContent(), 'Talents 6-8-8 → 10-10-10');
  app.assertNoErrors();
});
