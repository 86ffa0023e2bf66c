// Writes the My game sheet at two phone sizes into docs/screens/
// (my-game-390.png, my-game-360.png), with a region chosen, a rank typed, an
// estimate of the player's own and a refused resin entry. Run after building
// the web host:
//   node tests/browser/settings-screenshots.mjs
import os from 'node:os';
import path from 'node:path';
import { byName, docsScreen, openApp, PHONES } from './helper.mjs';
import { quiet } from './board-fixtures.mjs';

const settings = {
  format: 1, region: 'Europe', adventureRank: 45, lowerWorldLevel: false, resinPerDay: 180,
  useCondensed: true, weeklyBossClaims: 3, weeklyMaterialPerClaim: 2.5,
};

for (const size of PHONES) {
  const app = await openApp(null, {
    viewport: size, storage: { ...quiet, gameSettings: `s:${JSON.stringify(settings)}` }, date: '2026-12-22T10:00:00', seed: 4,
  });
  await app.tap('DisclaimerButton');
  await app.tap('MyGameButton');
  await app.waitShown('MyGameMenu');
  await app.page.locator(`${byName('ResinRow')} ${byName('Input')}`).fill('5000');
  await app.page.keyboard.press('Enter');
  await app.frames(5);
  await app.page.locator(byName('MyGameScroll')).evaluate((el) => (el.scrollTop = 0));
  await app.page.waitForTimeout(300);
  await app.screenshot(docsScreen(`my-game-${size.width}.png`));
  // The rest of the sheet, for a look (into the temporary folder, not docs).
  await app.page.locator(byName('Estimates')).scrollIntoViewIfNeeded();
  await app.page.waitForTimeout(200);
  await app.screenshot(path.join(os.tmpdir(), `my-game-rest-${size.width}.png`));
  await app.close();
}
process.exit(0);
