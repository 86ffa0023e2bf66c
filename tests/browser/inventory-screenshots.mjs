// Writes the inventory screen with two goals at two phone sizes into
// docs/screens/. Run after building the web host:
//   node tests/browser/inventory-screenshots.mjs
import { docsScreen, openApp, PHONES } from './helper.mjs';
import { quiet, storedPlan } from './board-fixtures.mjs';

const goals = [
  { id: 1, kind: 'character', subject: 'KaedeharaKazuha', level: 1, phase: 0, targetLevel: 90, targetPhase: 6,
    talents: [1, 1, 1], targetTalents: [10, 10, 10], portrait: 'character/KaedeharaKazuha', skipped: [] },
  { id: 2, kind: 'weapon', subject: 'AmosBow', level: 1, phase: 0, targetLevel: 90, targetPhase: 6, portrait: 'weapon/AmosBow', skipped: [] },
];
const storage = { ...quiet, ...storedPlan(goals, { VayudaTurquoiseSliver: 1, VayudaTurquoiseFragment: 9, MarionetteCore: 46, SeaGanoderma: 80, Mora: 4850000, HerosWit: 96 }) };

for (const size of PHONES) {
  const app = await openApp(null, { viewport: size, storage, date: '2026-12-22T10:00:00', seed: 4 });
  await app.tap('AddButton');
  await app.tap('OpenInventory');
  await app.waitShown('InventoryMenu');
  await app.frames(5);
  await app.page.waitForTimeout(300);
  await app.screenshot(docsScreen(`inventory-${size.width}.png`));
  await app.close();
}
process.exit(0);
