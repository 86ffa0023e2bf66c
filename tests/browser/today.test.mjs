// The board's Today card in a real browser: a stored plan lists what can be
// farmed on the game day, which turns at 04:00 (local time, or the offset
// chosen in the About sheet), together with the weekday header's highlight.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byName, openApp } from './helper.mjs';
import { material, storedBoard, storedPlan, tracked } from './board-fixtures.mjs';

const GREEN = 'rgb(0, 255, 0)';
const BALLAD = material('TeachingsOfBallad').materialName; // Wednesday, Saturday, Sunday
const FREEDOM = material('TeachingsOfFreedom').materialName; // Monday, Thursday, Sunday

// Talent level 1 -> 2 of the first ability: a talent book and a common drop.
const talentGoal = (id, subject) => ({
  id, kind: 'character', subject, level: 50, phase: 2, targetLevel: 50, targetPhase: 2,
  talents: [1, 1, 1], targetTalents: [2, 1, 1], portrait: `character/${subject}`, skipped: [],
});
const planned = storedBoard([tracked('TeachingsOfBallad'), tracked('TeachingsOfFreedom')], {
  ...storedPlan([talentGoal(1, 'Fischl'), talentGoal(2, 'Amber')]),
});

// The card as the player reads it: its title and its shown rows, each a place
// with its cost and its materials as [name, missing].
function todayCard(app) {
  return app.page.evaluate(() => {
    const card = document.querySelector('[data-name="TodayCard"]');
    const rows = [...card.querySelectorAll('[data-name="TodayRow(Clone)"]')].filter((r) => r.checkVisibility());
    const text = (el, n) => el.querySelector(`[data-name="${n}"]`).textContent;
    const fold = card.querySelector('[data-name="TodayFold"]');
    return {
      shown: card.checkVisibility(),
      title: text(card, 'Title'),
      rows: rows.map((r) => ({
        place: text(r.querySelector('[data-name="Place"]'), 'Name'),
        cost: text(r, 'Cost'),
        materials: [...r.querySelectorAll('[data-name="TodayMaterial(Clone)"]')].map((m) => [text(m, 'Name'), text(m, 'Missing')]),
        portraits: r.querySelectorAll('[data-name="TodayPortrait(Clone)"]').length,
      })),
      fold: fold.checkVisibility() ? fold.textContent : null,
    };
  });
}

const headerColour = (app, day) =>
  app.page.evaluate(
    (day) => getComputedStyle(document.querySelector(`[data-name="${day}Header"] [data-name="DayText"]`)).color,
    day,
  );

test("the card lists the game day's domain material and changes with the highlight at 04:00", async (t) => {
  const app = await openApp(t, { date: '2021-01-21T03:59:58', storage: planned }); // Thursday's calendar date
  let card = await todayCard(app);
  assert.ok(card.shown);
  assert.equal(card.title, 'Today \u00b7 Wednesday');
  assert.deepEqual(card.rows.map((r) => r.place), ['Forsaken Rift', 'Gather'], "the day's domain first");
  assert.equal(card.rows[0].cost, 'Domain \u00b7 20 resin per run');
  assert.deepEqual(card.rows[0].materials.map(([n]) => n), [BALLAD], 'not another day\'s domain material');
  assert.equal(card.rows[0].portraits, 1, "only Fischl's book opens today");
  assert.equal(card.rows[1].portraits, 2);
  for (const r of card.rows) for (const [n, missing] of r.materials) assert.match(missing, /^[1-9]\d* missing$/, n);
  assert.equal(card.fold, null, 'two places need no fold');
  assert.equal(await headerColour(app, 'Wednesday'), GREEN);

  // Idle frames write nothing into the card.
  const mutations = await app.page.evaluate(
    () =>
      new Promise((resolve) => {
        let n = 0;
        const observer = new MutationObserver((list) => (n += list.length));
        observer.observe(document.querySelector('[data-name="TodayCard"]'), { subtree: true, childList: true, attributes: true, characterData: true });
        const until = window.fpHost.frames + 30;
        const check = () => (window.fpHost.frames >= until ? (observer.disconnect(), resolve(n)) : requestAnimationFrame(check));
        check();
      }),
  );
  assert.equal(mutations, 0);

  await app.page.clock.setFixedTime(new Date('2021-01-21T04:00:01'));
  await app.frames(2);
  card = await todayCard(app);
  assert.equal(card.title, 'Today \u00b7 Thursday');
  assert.deepEqual(card.rows[0].materials.map(([n]) => n), [FREEDOM]);
  assert.equal(await headerColour(app, 'Thursday'), GREEN);
  assert.notEqual(await headerColour(app, 'Wednesday'), GREEN);
  app.assertNoErrors();
});

test('the offset chosen in the About sheet decides which day it is, and is remembered', async (t) => {
  // 22:00 UTC: 06:00 Thursday at UTC+8, 17:00 Wednesday at UTC-5, wherever the device is.
  const app = await openApp(t, { date: '2021-01-20T22:00:00Z', storage: planned });
  const choice = app.page.locator(byName('DayRolloverChoice'));
  const pick = async (label) => {
    await app.tap('DisclaimerButton');
    await choice.selectOption({ label });
    await app.frames(2);
    await app.tap('CloseDisclaimer');
  };

  await app.tap('DisclaimerButton');
  assert.equal(await choice.evaluate((s) => s.selectedOptions[0].textContent), 'Local time', 'local time at first');
  assert.equal(await choice.getAttribute('aria-label'), 'The day turns at 04:00 in');
  assert.equal(await choice.locator('option').count(), 28);
  await app.tap('CloseDisclaimer');

  await pick('UTC+08:00');
  assert.equal((await app.storage()).dayRolloverOffset, 'i:480');
  let card = await todayCard(app);
  assert.equal(card.title, 'Today \u00b7 Thursday');
  assert.deepEqual(card.rows[0].materials.map(([n]) => n), [FREEDOM]);
  assert.equal(await headerColour(app, 'Thursday'), GREEN);

  await pick('UTC\u221205:00');
  assert.equal((await app.storage()).dayRolloverOffset, 'i:-300');
  card = await todayCard(app);
  assert.equal(card.title, 'Today \u00b7 Wednesday');
  assert.deepEqual(card.rows[0].materials.map(([n]) => n), [BALLAD]);

  await app.reload();
  assert.equal((await todayCard(app)).title, 'Today \u00b7 Wednesday');
  await pick('Local time');
  assert.equal((await app.storage()).dayRolloverOffset, undefined);
  app.assertNoErrors();
});

// A character and a weapon: four places on a Wednesday, folded to three.
const twoGoals = storedBoard([], {
  ...storedPlan([
    { id: 1, kind: 'character', subject: 'KaedeharaKazuha', level: 80, phase: 5, targetLevel: 90, targetPhase: 6,
      talents: [6, 6, 6], targetTalents: [8, 8, 8], portrait: 'character/KaedeharaKazuha', skipped: [] },
    { id: 2, kind: 'weapon', subject: 'AmosBow', level: 70, phase: 4, targetLevel: 80, targetPhase: 5, portrait: 'weapon/AmosBow', skipped: [] },
  ]),
});

test('two goals: one row per place in order with its cost, folded to three until Show all; a material opens its view', async (t) => {
  const app = await openApp(t, { date: '2021-01-20T10:00:00', storage: twoGoals }); // a Wednesday
  const places = [
    ['Cecilia Garden', 'Domain \u00b7 20 resin per run'],
    ['Maguu Kenki', 'Boss \u00b7 40 resin per run'],
    ['Azhdaha', 'Weekly boss \u00b7 60 resin per run'],
    ['Gather', 'Any day \u00b7 no resin'],
  ];
  let card = await todayCard(app);
  assert.deepEqual(card.rows.map((r) => [r.place, r.cost]), places.slice(0, 3));
  assert.deepEqual(card.rows[1].materials.map(([n]) => n), [material('MarionetteCore').materialName, material('VayudaTurquoiseGemstone').materialName],
    'the gems come along from the boss the character visits');
  assert.equal(card.fold, 'Show all (4 places)');

  await app.tap('TodayFold');
  card = await todayCard(app);
  assert.deepEqual(card.rows.map((r) => [r.place, r.cost]), places);
  assert.equal(card.rows[3].portraits, 2, 'both goals gather');
  assert.equal(card.fold, 'Show fewer');

  await app.tap('TodayFold');
  card = await todayCard(app);
  assert.equal(card.rows.length, 3);
  assert.equal(card.fold, 'Show all (4 places)');

  // A material opens its material view; Back returns to the board with the card as it was.
  const gem = material('VayudaTurquoiseGemstone').materialName;
  await app.page.locator(byName('TodayMaterial(Clone)')).filter({ hasText: gem }).tap();
  await app.waitShown('PanelEditMenu');
  assert.equal(await app.page.locator(`${byName('PanelInfo(Clone)')} ${byName('MaterialName')}`).textContent(), gem);
  await app.tap('Back', { index: 0 });
  await app.waitShown('DefaultMenu');
  assert.equal((await todayCard(app)).rows.length, 3);
  app.assertNoErrors();
});
