// The My game sheet in a real browser: reached from the About sheet, a region
// and an adventure rank chosen and typed (a bad rank refused with its reason),
// kept across a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byName, openApp } from './helper.mjs';
import { quiet } from './board-fixtures.mjs';

const stored = async (app) => JSON.parse(((await app.storage()).gameSettings ?? 's:{}').slice(2));

async function openSheet(app) {
  await app.tap('DisclaimerButton');
  await app.tap('MyGameButton');
  await app.waitShown('MyGameMenu');
}

async function typeRank(app, text) {
  const input = app.page.locator(`${byName('RankRow')} ${byName('Input')}`);
  await input.fill(text);
  await app.page.keyboard.press('Enter');
  await app.frames(2);
  return input;
}

test('My game: a region and an adventure rank are kept across a reload, a bad rank is refused with its reason', async (t) => {
  // 22:00 UTC: Thursday 06:00 in Asia's server time, Wednesday 17:00 in America's.
  const app = await openApp(t, { storage: quiet, date: '2021-01-20T22:00:00Z' });
  await openSheet(app);
  assert.equal(await app.shown('DisclaimerMenu'), false);
  const region = app.locator('RegionChoice');
  assert.equal(await region.getAttribute('aria-label'), 'Server region');
  assert.deepEqual(await region.locator('option').allTextContents(), [
    'America (UTC\u221205:00)', 'Europe (UTC+01:00)', 'Asia (UTC+08:00)', 'TW, HK, MO (UTC+08:00)', 'Local time', 'Fixed offset\u2026',
  ]);
  await region.selectOption({ label: 'Asia (UTC+08:00)' });
  await app.frames(2);
  assert.equal((await stored(app)).region, 'Asia');
  assert.equal(await app.text('DayNote'), 'The day turns at 04:00 and the week on Monday at 04:00, UTC+08:00.');

  let input = await typeRank(app, '45');
  assert.equal((await stored(app)).adventureRank, 45);
  assert.equal(await app.text('WorldLevel'), 'World level 6');
  assert.equal(await app.shown('LowerToggle'), true, 'from world level 5 it may be lowered');

  input = await typeRank(app, '75');
  const problem = app.page.locator(`${byName('RankRow')} ${byName('Refused')}`);
  assert.equal(await problem.textContent(), 'Type a whole number from 1 to 60. It stays 45.');
  assert.equal(await problem.isVisible(), true, 'beside the field');
  assert.equal(await input.inputValue(), '75', 'what was typed stays to be put right');
  assert.equal((await stored(app)).adventureRank, 45);

  await app.reload();
  await openSheet(app);
  assert.equal(await app.locator('RegionChoice').evaluate((s) => s.selectedOptions[0].textContent), 'Asia (UTC+08:00)');
  assert.equal(await app.page.locator(`${byName('RankRow')} ${byName('Input')}`).inputValue(), '45');
  assert.equal(await app.page.locator(`${byName('RankRow')} ${byName('Refused')}`).isVisible(), false);

  // Back returns to the About sheet, which shows the region's offset.
  await app.page.locator(`${byName('MyGameMenu')} ${byName('BackButton')}`).tap();
  await app.frames(2);
  await app.waitShown('DisclaimerMenu');
  assert.equal(await app.locator('DayRolloverChoice').evaluate((s) => s.selectedOptions[0].textContent), 'UTC+08:00');
  app.assertNoErrors();
});
