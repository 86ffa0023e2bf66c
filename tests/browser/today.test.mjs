// The board's Today card in a real browser: a stored plan's claims for the
// game day, which turns at 04:00 (local time, or the offset chosen in the
// About sheet), together with the weekday header's highlight; a tick records
// a claim done, the rest of the day is planned on the resin left, and the
// tick stays that day.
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

// The card as the player reads it: its title, summary and shown rows, each a
// claim (or the gathering) with its cost, its tick, whether it shows done and
// its materials as [name, line].
function todayCard(app) {
  return app.page.evaluate(() => {
    const card = document.querySelector('[data-name="TodayCard"]');
    const rows = [...card.querySelectorAll('[data-name="TodayRow(Clone)"]')].filter((r) => r.checkVisibility({ visibilityProperty: true }));
    const text = (el, n) => el.querySelector(`[data-name="${n}"]`).textContent;
    const fold = card.querySelector('[data-name="TodayFold"]');
    return {
      shown: card.checkVisibility({ visibilityProperty: true }),
      title: text(card, 'Title'),
      summary: text(card, 'TodaySummary'),
      rows: rows.map((r) => {
        const tick = r.querySelector('[data-name="TodayTick"]');
        const name = r.querySelector('[data-name="Place"] [data-name="Name"]');
        return {
          place: name.textContent,
          cost: text(r, 'Cost'),
          tick: tick.checkVisibility({ visibilityProperty: true }) ? tick.getAttribute('aria-pressed') : null,
          done: r.classList.contains('done') && getComputedStyle(name).textDecorationLine === 'line-through',
          materials: [...r.querySelectorAll('[data-name="TodayMaterial(Clone)"]')].map((m) => [text(m, 'Name'), text(m, 'Missing')]),
          portraits: r.querySelectorAll('[data-name="TodayPortrait(Clone)"]').length,
        };
      }),
      fold: fold.checkVisibility({ visibilityProperty: true }) ? fold.textContent : null,
    };
  });
}

const riftRow = (card) => card.rows.find((r) => r.place.endsWith(' \u00d7 Forsaken Rift (IV)'));

const headerColour = (app, day) =>
  app.page.evaluate(
    (day) => getComputedStyle(document.querySelector(`[data-name="${day}Header"] [data-name="DayText"]`)).color,
    day,
  );

test("the card lists the game day's claims and changes with the highlight at 04:00", async (t) => {
  const app = await openApp(t, { date: '2021-01-21T03:59:58', storage: planned }); // Thursday's calendar date
  await app.frames(2);
  let card = await todayCard(app);
  assert.ok(card.shown);
  assert.equal(card.title, 'Today \u00b7 Wednesday');
  assert.equal(card.summary, '2 \u00d7 Forsaken Rift (IV) for Fischl, 1 \u00d7 Ley line (mora) for Fischl \u00b7 60 of 180 resin');
  assert.deepEqual(card.rows.map((r) => [r.place, r.cost, r.tick]), [
    ['2 \u00d7 Forsaken Rift (IV)', '40 resin', 'false'],
    ['1 \u00d7 Ley line (mora)', '20 resin \u00b7 about 60,000 mora', 'false'],
    ['From enemies', 'No resin \u00b7 any day', null],
  ], "the day's claims, then the gathering");
  assert.deepEqual(card.rows[0].materials.map(([n]) => n), [BALLAD], 'not another day\'s domain material');
  assert.match(card.rows[0].materials[0][1], /^about [\d.]+ \u00b7 [1-9]\d* missing$/);
  assert.equal(card.rows[0].portraits, 1, "only Fischl's book opens today");
  assert.equal(card.rows[2].portraits, 2, 'both goals gather');
  assert.equal(card.fold, null, 'three rows need no fold');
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
  await app.frames(3);
  card = await todayCard(app);
  assert.equal(card.title, 'Today \u00b7 Thursday');
  assert.deepEqual(riftRow(card).materials.map(([n]) => n), [FREEDOM]);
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
  await app.frames(2);
  let card = await todayCard(app);
  assert.equal(card.title, 'Today \u00b7 Thursday');
  assert.deepEqual(riftRow(card).materials.map(([n]) => n), [FREEDOM]);
  assert.equal(await headerColour(app, 'Thursday'), GREEN);

  await pick('UTC\u221205:00');
  assert.equal((await app.storage()).dayRolloverOffset, 'i:-300');
  await app.frames(2);
  card = await todayCard(app);
  assert.equal(card.title, 'Today \u00b7 Wednesday');
  assert.deepEqual(riftRow(card).materials.map(([n]) => n), [BALLAD]);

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

test('two goals: one row per claim in order with its cost, folded to three until Show all; a material opens its view', async (t) => {
  const app = await openApp(t, { date: '2021-01-20T10:00:00', storage: twoGoals }); // a Wednesday
  await app.frames(2);
  const claims = [
    ['Weekly: Azhdaha', '30 resin'],
    ['3 \u00d7 Maguu Kenki', '120 resin'],
    ['1 \u00d7 Ley line (mora)', '20 resin \u00b7 about 60,000 mora'],
  ];
  let card = await todayCard(app);
  assert.equal(card.summary,
    'Weekly: Azhdaha (30 resin) for Kaedehara Kazuha, 3 \u00d7 Maguu Kenki for Kaedehara Kazuha, 1 \u00d7 Ley line (mora) for Kaedehara Kazuha \u00b7 170 of 180 resin');
  assert.deepEqual(card.rows.map((r) => [r.place, r.cost]), claims);
  assert.deepEqual(card.rows[1].materials.map(([n]) => n), [material('MarionetteCore').materialName]);
  assert.equal(card.fold, 'Show all (3 claims and gathering)');

  await app.tap('TodayFold');
  card = await todayCard(app);
  assert.deepEqual(card.rows.slice(0, 3).map((r) => [r.place, r.cost]), claims);
  const gathering = card.rows.slice(3);
  assert.ok(gathering.length > 0);
  for (const r of gathering) {
    assert.ok(['Gather', 'From enemies'].includes(r.place), r.place);
    assert.match(r.cost, /^No resin/);
    assert.equal(r.tick, null, 'nothing to tick');
  }
  assert.equal(card.fold, 'Show fewer');

  await app.tap('TodayFold');
  card = await todayCard(app);
  assert.equal(card.rows.length, 3);
  assert.equal(card.fold, 'Show all (3 claims and gathering)');

  // A material opens its material view; Back returns to the board with the card as it was.
  const core = material('MarionetteCore').materialName;
  await app.page.locator(byName('TodayMaterial(Clone)')).filter({ hasText: core }).tap();
  await app.waitShown('PanelEditMenu');
  assert.equal(await app.page.locator(`${byName('PanelInfo(Clone)')} ${byName('MaterialName')}`).textContent(), core);
  await app.tap('Back', { index: 0 });
  await app.waitShown('DefaultMenu');
  assert.equal((await todayCard(app)).rows.length, 3);
  app.assertNoErrors();
});

const WHEN = `${byName('PlanGoals')} ${byName('When')}`;

// Opens the plan screen from the card and waits for the range.
async function planDates(app) {
  await app.tap('TodayWhen');
  await app.waitShown('PlanMenu');
  await app.page.waitForFunction(
    (sel) => document.querySelectorAll(sel).length > 0 && !document.querySelector('[data-name="PlanStatus"]').checkVisibility({ visibilityProperty: true }),
    WHEN,
  );
  return {
    when: await app.page.locator(WHEN).allTextContents(),
    today: await app.page.locator(`${byName('PlanDays')} > ${byName('PlanDayRow(Clone)')}`).first().locator(byName('Claims')).textContent(),
  };
}

test('two goals: a tick marks the claim done and the rest of the day is planned on the resin left; typed counts move the dates; the tick stays that day', async (t) => {
  const app = await openApp(t, { date: '2021-01-20T10:00:00', storage: twoGoals, seed: 4 }); // a Wednesday
  await app.frames(2);
  const before = await todayCard(app);
  assert.match(before.summary, / \u00b7 170 of 180 resin$/);
  const boss = app.page.locator(byName('TodayRow(Clone)')).filter({ hasText: '3 \u00d7 Maguu Kenki' });
  await boss.locator(byName('TodayTick')).tap();
  await app.frames(2);

  let card = await todayCard(app);
  assert.deepEqual([card.rows[0].place, card.rows[0].cost, card.rows[0].tick, card.rows[0].done],
    ['3 \u00d7 Maguu Kenki', 'Done \u00b7 120 resin', 'true', true], 'the ticked claim stays, first, shown done');
  assert.match(card.summary, /^.+ \u00b7 120 of 180 resin spent(, \d+ more to spend)?$/);
  assert.notEqual(card.summary, before.summary);
  assert.ok(await app.shown('TodayTickHint'));
  assert.match((await app.storage()).todayDone, /"place":"Maguu Kenki"/);

  // The plan screen's Today agrees; then counts typed on the inventory screen move its dates.
  const plan = await planDates(app);
  assert.match(plan.today, /^\u2713 3 \u00d7 Maguu Kenki for Kaedehara Kazuha, done/);
  await app.back();
  await app.waitShown('DefaultMenu');
  await app.tap('AddButton');
  await app.tap('OpenInventory');
  await app.waitShown('InventoryMenu');
  const rows = app.page.locator(`${byName('InventoryList')} > ${byName('InventoryRow(Clone)')}`);
  await rows.filter({ has: app.page.getByText('Marionette Core', { exact: true }) }).waitFor();
  const names = (await rows.locator(byName('Name')).allTextContents()).filter((n) => n === 'Marionette Core' || / Diligence$/.test(n));
  assert.ok(names.length >= 2, names.join(', '));
  for (const name of names) {
    const field = rows.filter({ has: app.page.getByText(name, { exact: true }) }).locator(byName('Field'));
    await field.fill('300');
    await field.press('Enter');
  }
  await app.back();
  await app.waitShown('SelectionMenu');
  await app.back();
  await app.waitShown('DefaultMenu');
  const after = await planDates(app);
  assert.notDeepEqual(after.when, plan.when, 'the dates move with the counts');
  await app.back();
  await app.waitShown('DefaultMenu');
  card = await todayCard(app);
  assert.equal(card.rows[0].place, '3 \u00d7 Maguu Kenki', 'the tick changed no count and stays');
  assert.ok(!card.rows.slice(1).some((r) => r.place.endsWith('Maguu Kenki')), 'the boss material is in hand now');

  await app.reload();
  await app.frames(2);
  card = await todayCard(app);
  assert.deepEqual([card.rows[0].place, card.rows[0].done], ['3 \u00d7 Maguu Kenki', true], 'kept that day');

  // Taken back: the claim is planned again as the counts now stand.
  await app.page.locator(byName('TodayRow(Clone)')).first().locator(byName('TodayTick')).tap();
  await app.frames(2);
  card = await todayCard(app);
  assert.ok(!card.rows.some((r) => r.done));
  assert.match(card.summary, / of 180 resin$/);
  app.assertNoErrors();
});
