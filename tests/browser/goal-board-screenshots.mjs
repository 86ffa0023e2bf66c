// Writes the goals' panels on the board (three goals: a gem two of them
// share, with both portraits) and the material view opened from a goal panel,
// at two phone sizes into docs/screens/. Run after building the web host:
//   node tests/browser/goal-board-screenshots.mjs
import { byName, docsScreen, openApp, PHONES } from './helper.mjs';
import { storedBoard, storedPlan, tracked } from './board-fixtures.mjs';

const character = (id, subject) => ({
  id, kind: 'character', subject, level: 80, phase: 5, targetLevel: 90, targetPhase: 6,
  talents: [6, 6, 6], targetTalents: [8, 8, 8], portrait: `character/${subject}`, skipped: [],
});
const goals = [
  character(1, 'KaedeharaKazuha'),
  character(2, 'Sucrose'),
  { id: 3, kind: 'weapon', subject: 'AmosBow', level: 70, phase: 4, targetLevel: 80, targetPhase: 5, portrait: 'weapon/AmosBow', skipped: [] },
];
const storage = storedBoard([tracked('TeachingsOfBallad')], {
  ...storedPlan(goals, { TeachingsOfDiligence: 4, PhilosophiesOfDiligence: 30, VayudaTurquoiseChunk: 5, MarionetteCore: 12 }),
});

for (const size of PHONES) {
  const app = await openApp(null, { viewport: size, storage, date: '2021-01-20T10:00:00', seed: 4 });
  await app.frames(5);
  await app.page.evaluate(() => document.querySelector('[data-name="BossMaterial"]').scrollIntoView({ block: 'start' }));
  await app.page.waitForTimeout(300);
  await app.screenshot(docsScreen(`goal-board-${size.width}.png`));
  await app.page.locator(`${byName('GoalPanel(Clone)')} ${byName('Open')}`).first().click();
  await app.waitShown('PanelEditMenu');
  await app.frames(3);
  await app.page.waitForTimeout(300);
  await app.screenshot(docsScreen(`material-view-goals-${size.width}.png`));
  await app.close();
}
process.exit(0);
