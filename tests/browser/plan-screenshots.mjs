// Writes the plan screen (two goals and one with a crown no source gives) at
// two phone sizes into docs/screens/: the goals with their dates and the chart,
// then the days ahead. Run after building the web host:
//   node tests/browser/plan-screenshots.mjs
import { byName, docsScreen, openApp, PHONES } from './helper.mjs';
import { quiet, storedPlan } from './board-fixtures.mjs';

const talents = (id, subject, from, to) => ({
  id, kind: 'character', subject, level: 90, phase: 6, targetLevel: 90, targetPhase: 6,
  talents: [from, 1, 1], targetTalents: [to, 1, 1], portrait: `character/${subject}`, skipped: [],
});
const storage = {
  ...quiet,
  ...storedPlan([talents(1, 'KaedeharaKazuha', 1, 6), talents(2, 'Fischl', 1, 8), talents(3, 'Zhongli', 9, 10)], { TeachingsOfBallad: 6 }),
};

for (const size of PHONES) {
  const app = await openApp(null, { viewport: size, storage, date: '2021-01-20T10:00:00', seed: 4 });
  await app.tap('AddButton');
  await app.tap('OpenPlan');
  await app.waitShown('PlanMenu');
  await app.page.waitForFunction(() => !document.querySelector('[data-name="PlanStatus"]')?.checkVisibility({ visibilityProperty: true }));
  await app.frames(3);
  await app.page.waitForTimeout(300);
  await app.screenshot(docsScreen(`plan-${size.width}.png`));
  for (const [name, file] of [['PlanChart', 'plan-chart'], ['PlanDaysTitle', 'plan-days']]) {
    await app.page.evaluate((n) => document.querySelector(`[data-name="${n}"]`).scrollIntoView({ block: 'start' }), name);
    await app.page.waitForTimeout(300);
    await app.screenshot(docsScreen(`${file}-${size.width}.png`));
  }
  await app.close();
}
process.exit(0);
