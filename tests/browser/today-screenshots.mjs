// Writes the board with its Today card (two goals: today's claims, the first
// ticked done, folded to three rows) at two phone sizes into docs/screens/.
// FP_SHOTS=<folder> also writes the unfolded card there.
// Run after building the web host:
//   node tests/browser/today-screenshots.mjs
import path from 'node:path';
import { byName, docsScreen, openApp, PHONES } from './helper.mjs';
import { storedBoard, storedPlan, tracked } from './board-fixtures.mjs';


const goals = [
  { id: 1, kind: 'character', subject: 'KaedeharaKazuha', level: 80, phase: 5, targetLevel: 90, targetPhase: 6,
    talents: [6, 6, 6], targetTalents: [8, 8, 8], portrait: 'character/KaedeharaKazuha', skipped: [] },
  { id: 2, kind: 'weapon', subject: 'AmosBow', level: 70, phase: 4, targetLevel: 80, targetPhase: 5, portrait: 'weapon/AmosBow', skipped: [] },
];
const storage = storedBoard([tracked('TeachingsOfBallad'), tracked('TeachingsOfFreedom')], {
  ...storedPlan(goals, { TeachingsOfDiligence: 4, PhilosophiesOfDiligence: 30 }),
});

for (const size of PHONES) {
  const app = await openApp(null, { viewport: size, storage, date: '2021-01-20T10:00:00', seed: 4 }); // a Wednesday
  await app.frames(5);
  await app.page.locator(byName('TodayRow(Clone)')).first().locator(byName('TodayTick')).tap();
  await app.frames(3);
  // The whole card above the floating buttons.
  await app.page.evaluate(() => document.querySelector('[data-name="TodayCard"]').scrollIntoView({ block: 'start' }));
  await app.page.waitForTimeout(300);
  await app.screenshot(docsScreen(`today-${size.width}.png`));
  if (process.env.FP_SHOTS) {
    await app.tap('TodayFold');
    await app.page.evaluate(() => document.querySelector('[data-name="TodayCard"]').scrollIntoView({ block: 'start' }));
    await app.page.waitForTimeout(300);
    await app.screenshot(path.join(process.env.FP_SHOTS, `today-all-${size.width}.png`));
    await app.tap('TodayFold');
  }
  await app.close();
}
process.exit(0);
