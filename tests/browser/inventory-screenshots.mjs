// Writes the inventory screen with two goals, and the roster screen of what
// the player owns, at two phone sizes into docs/screens/. Run after building
// the web host:
//   node tests/browser/inventory-screenshots.mjs
import { byName, docsScreen, openApp, PHONES } from './helper.mjs';
import { quiet, storedPlan } from './board-fixtures.mjs';

const goals = [
  { id: 1, kind: 'character', subject: 'KaedeharaKazuha', level: 1, phase: 0, targetLevel: 90, targetPhase: 6,
    talents: [1, 1, 1], targetTalents: [10, 10, 10], portrait: 'character/KaedeharaKazuha', skipped: [] },
  { id: 2, kind: 'weapon', subject: 'AmosBow', level: 1, phase: 0, targetLevel: 90, targetPhase: 6, portrait: 'weapon/AmosBow', skipped: [] },
];
// Characters with long names and high talents, and two copies of one weapon.
const roster = {
  format: 1,
  characters: [
    { key: 'KaedeharaKazuha', level: 90, phase: 6, talents: [10, 10, 10], constellation: 6 },
    { key: 'Rosaria', level: 80, phase: 5, talents: [6, 8, 8], constellation: 2 },
    { key: 'Amber', level: 70, phase: 4, talents: [6, 6, 6], constellation: 1 },
    { key: 'Diluc', level: 50, phase: 2, talents: [2, 2, 1], constellation: 0 },
    { key: 'Bennett', level: 40, phase: 1, talents: [1, 1, 1], constellation: 5 },
    { key: 'Barbara', level: 1, phase: 0, talents: [1, 1, 1], constellation: 0 },
  ],
  weapons: [
    { key: 'AmosBow', level: 90, phase: 6, refinement: 1 },
    { key: 'AmosBow', level: 40, phase: 1, refinement: 2 },
    { key: 'AlleyHunter', level: 50, phase: 2, refinement: 5 },
  ],
};
const storage = { ...quiet, roster: 's:' + JSON.stringify(roster), ...storedPlan(goals, { VayudaTurquoiseSliver: 1, VayudaTurquoiseFragment: 9, MarionetteCore: 46, SeaGanoderma: 80, Mora: 4850000, HerosWit: 96 }) };

for (const size of PHONES) {
  const app = await openApp(null, { viewport: size, storage, date: '2026-12-22T10:00:00', seed: 4 });
  await app.tap('AddButton');
  await app.tap('OpenInventory');
  await app.waitShown('InventoryMenu');
  await app.frames(5);
  await app.page.waitForTimeout(300);
  await app.screenshot(docsScreen(`inventory-${size.width}.png`));

  await app.page.locator(`${byName('InventoryMenu')} ${byName('BackButton')}`).tap();
  await app.frames(2);
  await app.tap('OpenRoster');
  await app.waitShown('RosterMenu');
  await app.frames(3);
  await app.page.waitForTimeout(300);
  await app.screenshot(docsScreen(`roster-${size.width}.png`));
  await app.close();
}
process.exit(0);
