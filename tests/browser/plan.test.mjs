// The plan screen in the browser: with two goals it shows each goal's finish
// date and the chart's bars, placed and sized on the time axis; counts typed
// on the inventory screen move the dates.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byName, openApp } from './helper.mjs';
import { quiet, storedPlan } from './board-fixtures.mjs';

const talents = (id, subject, from, to) => ({
  id, kind: 'character', subject, level: 90, phase: 6, targetLevel: 90, targetPhase: 6,
  talents: [from, 1, 1], targetTalents: [to, 1, 1], portrait: `character/${subject}`, skipped: [],
});
const storage = { ...quiet, ...storedPlan([talents(1, 'Amber', 1, 6), talents(2, 'Fischl', 1, 8)]) };
const WHEN = `${byName('PlanGoals')} ${byName('When')}`;

async function openPlan(app) {
  await app.tap('AddButton');
  await app.tap('OpenPlan');
  await app.waitShown('PlanMenu');
  await settled(app);
}

// The expected plan, then the range: the status line goes once both are drawn.
async function settled(app) {
  await app.page.waitForFunction(
    (sel) => document.querySelectorAll(sel).length > 0 && !document.querySelector('[data-name="PlanStatus"]').checkVisibility({ visibilityProperty: true }),
    WHEN,
  );
}

test('the plan screen shows each goal\'s date and a bar per goal on the time axis', async (t) => {
  const app = await openApp(t, { storage, date: '2021-01-20T10:00:00', seed: 4 });
  await openPlan(app);
  const when = await app.page.locator(WHEN).allTextContents();
  assert.equal(when.length, 2);
  for (const w of when) assert.match(w, /^Done around \d{1,2} (January|February|March)( \(\d{1,2} \w+ \u2013 \d{1,2} \w+\))? · [\d,]+ resin$/);
  assert.match(when[1], /\u2013/, 'the longer goal has a range');
  assert.match(await app.text('Line'), /^World level \d · domains IV · 180 resin a day · /);

  // Bars: inside the track, starting at the early day, the mark within the bar.
  const bars = await app.page.evaluate(() =>
    [...document.querySelectorAll('[data-name="PlanChartRows"] > [data-name="PlanChartRow(Clone)"]')].map((row) => {
      const box = (name) => row.querySelector(`[data-name="${name}"]`).getBoundingClientRect();
      return { track: box('Track'), span: box('Span'), mark: box('Expected'), name: row.querySelector('[data-name="Name"]').textContent };
    }),
  );
  assert.deepEqual(bars.map((b) => b.name), ['Amber', 'Fischl']);
  for (const b of bars) {
    assert.ok(b.track.width > 250, `the track is wide: ${b.track.width}`);
    assert.ok(b.span.width >= 4 && b.span.height >= 8, `the bar is drawn: ${JSON.stringify(b.span)}`);
    assert.ok(b.span.left >= b.track.left - 1 && b.span.right <= b.track.right + 1, 'the bar stays in the track');
    const mid = b.mark.left + b.mark.width / 2;
    assert.ok(mid >= b.span.left - 1 && mid <= b.span.right + 1, `the expected day is within the range: ${mid} in ${b.span.left}..${b.span.right}`);
  }
  assert.ok(bars[1].mark.left > bars[0].mark.left, 'the longer goal ends further right');
  assert.ok((await app.page.locator(`${byName('PlanDays')} > ${byName('PlanDayRow(Clone)')}`).count()) >= 7);
  assert.equal(await app.page.locator(`${byName('PlanDays')} ${byName('Title')}`).first().textContent(), 'Today');
  app.assertNoErrors();
});

test('counts typed on the inventory screen move the dates', async (t) => {
  const app = await openApp(t, { storage, date: '2021-01-20T10:00:00', seed: 4 });
  await openPlan(app);
  const before = await app.page.locator(WHEN).allTextContents();
  await app.back();
  await app.waitShown('SelectionMenu');
  await app.tap('OpenInventory');
  await app.waitShown('InventoryMenu');
  // Every book the goals need, typed in (the rows after the first screenful come over the next frames).
  const rows = app.page.locator(`${byName('InventoryList')} > ${byName('InventoryRow(Clone)')}`);
  await rows.filter({ has: app.page.getByText('Guide to Freedom', { exact: true }) }).waitFor();
  const books = (await rows.locator(byName('Name')).allTextContents()).filter((name) => / (Freedom|Ballad)$/.test(name));
  let typed = 0;
  for (const name of books) {
    const field = rows.filter({ has: app.page.getByText(name, { exact: true }) }).locator(byName('Field'));
    await field.fill('300');
    await field.press('Enter');
    typed++;
  }
  assert.equal(typed, 5, 'Amber\'s two books to talent 6 and Fischl\'s three to 8');
  await app.back();
  await app.waitShown('SelectionMenu');
  await app.tap('OpenPlan');
  await app.waitShown('PlanMenu');
  await settled(app);
  const after = await app.page.locator(WHEN).allTextContents();
  assert.notDeepEqual(after, before);
  assert.equal(after[0], 'Done today', 'books and mora: a ley line today gives the rest');
  app.assertNoErrors();
});
