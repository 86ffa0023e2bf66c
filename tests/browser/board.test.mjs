// The planner board in a real browser: a stored board comes back in order,
// the quantity buttons, today's weekday header, delete-all, the section jumps
// and the floating buttons during a scroll.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './helper.mjs';
import { material, storedBoard, tracked } from './board-fixtures.mjs';

const GREEN = 'rgb(0, 255, 0)';
const TEAL = 'rgb(124, 201, 197)';

// The board's list as the player reads it: section headers by name, panels as "name have / need".
function boardLines(app) {
  return app.page.evaluate(() =>
    [...document.querySelector('[data-name="VerticalLayout"]').children]
      .flatMap((el) => (el.classList.contains('fp-chunk') ? [...el.children] : [el]))
      .filter((el) => !el.hidden && el.getAttribute('data-name') !== 'WeeklySection')
      .map((el) => {
        if (el.getAttribute('data-name') !== 'panel(Clone)') return el.getAttribute('data-name');
        const text = (n) => el.querySelector(`[data-name="${n}"]`).textContent;
        return `${text('MaterialName')} ${text('QuantityText')}`;
      }),
  );
}

// Names of the materials in a weekday list, and whether its wrapper is shown.
function dayList(app, day) {
  return app.page.evaluate((day) => {
    const wrapper = document.querySelector(`[data-name="${day}LayoutScroll"]`);
    const names = [...document.querySelectorAll(`[data-name="${day}Layout"] [data-name="MaterialName"]`)];
    return { shown: wrapper.checkVisibility({ visibilityProperty: true }), names: names.map((n) => n.textContent) };
  }, day);
}

function headerColour(app, day) {
  return app.page.evaluate(
    (day) => getComputedStyle(document.querySelector(`[data-name="${day}Header"] [data-name="DayText"]`)).color,
    day,
  );
}

const panel = (app, i) => app.page.locator('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]').nth(i);
const name = (objectName) => material(objectName).materialName;

test('a stored board is restored on load, in the order the player left it', async (t) => {
  const app = await openApp(t, {
    storage: storedBoard([
      tracked('VayudaTurquoiseSliver', { have: 7, need: 5 }),
      tracked('TeachingsOfBallad', { have: 2, need: 9, portrait: 'character/Venti' }),
      tracked('HurricaneSeed', { have: 0, need: 46 }),
      tracked('CallaLily', { have: 12, need: 30 }),
    ]),
  });
  assert.deepEqual(await boardLines(app), [
    'BossMaterial',
    `${name('HurricaneSeed')} 0 / 46`,
    `${name('VayudaTurquoiseSliver')} 7 / 5`,
    'TempleMaterial',
    `${name('TeachingsOfBallad')} 2 / 9`,
    'LocalSpecialtyMaterial',
    `${name('CallaLily')} 12 / 30`,
    'MonsterMaterial',
  ]);
  const portrait = panel(app, 2).locator('[data-name="Portrait"]');
  assert.equal(await portrait.getAttribute('alt'), 'Venti');
  for (const day of ['Wednesday', 'Saturday', 'Sunday'])
    assert.deepEqual(await dayList(app, day), { shown: true, names: [name('TeachingsOfBallad')] }, day);
  for (const day of ['Monday', 'Tuesday', 'Thursday', 'Friday'])
    assert.deepEqual(await dayList(app, day), { shown: false, names: [] }, day);
  app.assertNoErrors();
});

test('plus and minus taps change the numbers, and they survive a reload', async (t) => {
  const app = await openApp(t, { storage: storedBoard([tracked('VayudaTurquoiseSliver', { have: 7, need: 8 })]) });
  const first = panel(app, 0);
  const quantity = first.locator('[data-name="QuantityText"]');
  await first.locator('[data-name="Plus"]').tap();
  await app.frames(2);
  assert.equal(await quantity.textContent(), '8 / 8');
  await first.locator('[data-name="Plus"]').tap();
  await app.frames(2);
  assert.equal(await quantity.textContent(), '9 / 9', 'need follows have');
  await first.locator('[data-name="Minus"]').tap();
  await app.frames(2);
  assert.equal(await quantity.textContent(), '8 / 9');
  assert.equal(await first.locator('[data-name="QuantityShadow"]').textContent(), '8 / 9');

  await app.reload();
  assert.equal(await panel(app, 0).locator('[data-name="QuantityText"]').textContent(), '8 / 9');
  app.assertNoErrors();
});

test("today's weekday header is green and the highlight moves when the day turns at 04:00", async (t) => {
  const app = await openApp(t, {
    date: '2021-01-21T03:59:58', // a Thursday, local time: still Wednesday's game day
    storage: storedBoard([tracked('TeachingsOfBallad'), tracked('TeachingsOfFreedom')]),
  });
  // Shown weekday lists in page order, with their headers' words.
  const week = () =>
    app.page.evaluate(() =>
      [...document.querySelectorAll('[data-name$="LayoutScroll"].day-wrapper')]
        .filter((w) => w.checkVisibility({ visibilityProperty: true }))
        .map((w) => w.querySelector('[data-name="DayText"]').textContent),
    );
  assert.equal(await headerColour(app, 'Wednesday'), GREEN);
  for (const day of ['Monday', 'Thursday', 'Saturday', 'Sunday']) assert.equal(await headerColour(app, day), TEAL, day);
  assert.deepEqual(await week(), ['Wednesday · Today', 'Thursday', 'Saturday', 'Sunday', 'Monday'], 'today first, in words too');

  await app.page.clock.setFixedTime(new Date('2021-01-21T04:00:01'));
  await app.frames(2);
  assert.equal(await headerColour(app, 'Thursday'), GREEN);
  assert.equal(await headerColour(app, 'Wednesday'), TEAL);
  assert.deepEqual(await week(), ['Thursday · Today', 'Saturday', 'Sunday', 'Monday', 'Wednesday']);
  app.assertNoErrors();
});

test('delete-all asks first, then empties the board for good', async (t) => {
  const app = await openApp(t, {
    storage: storedBoard([tracked('VayudaTurquoiseSliver'), tracked('TeachingsOfBallad')], { PaneListSave: 'l:[]' }),
  });
  await app.tap('edit');
  assert.ok(await app.shown('DeleteAllConfirm'));
  await app.page.locator('[data-name="DeleteAllConfirm"] [data-name="Cancel"]').tap();
  await app.frames(2);
  assert.equal(await app.shown('DeleteAllConfirm'), false);
  assert.equal((await boardLines(app)).length, 6, 'nothing is lost by cancelling');

  await app.tap('edit');
  await app.page.locator('[data-name="DeleteAllConfirm"] [data-name="Confirm"]').tap();
  await app.frames(2);
  const headers = ['EmptyHint', 'BossMaterial', 'TempleMaterial', 'LocalSpecialtyMaterial', 'MonsterMaterial'];
  assert.deepEqual(await boardLines(app), headers);
  assert.deepEqual(await dayList(app, 'Wednesday'), { shown: false, names: [] });
  const stored = await app.storage();
  assert.equal(stored.materialListSave, 'l:[]');
  assert.equal(stored.panelListSave, 'l:[]');
  assert.equal(stored.PaneListSave, undefined);

  await app.reload();
  assert.deepEqual(await boardLines(app), headers);
  app.assertNoErrors();
});

// A board long enough to scroll: a material per section, several in each.
const longBoard = storedBoard(
  ['VayudaTurquoiseSliver', 'HurricaneSeed', 'TeachingsOfBallad', 'GuideToBallad', 'CallaLily', 'Cecilia',
    'FirmArrowhead', 'SlimeSecretions', 'TeachingsOfFreedom'].map((n) => tracked(n)),
);

// Where a header sits in the board's viewport: top offset and whether it is wholly in view.
function placeInView(app, header) {
  return app.page.evaluate((header) => {
    const view = document.querySelector('[data-name="BoardScroll"]').getBoundingClientRect();
    const h = document.querySelector(`[data-name="${header}"]`).getBoundingClientRect();
    return { top: h.top - view.top, inView: h.top >= view.top && h.bottom <= view.bottom };
  }, header);
}

test('a jump control brings its section header near the top of the board', async (t) => {
  const app = await openApp(t, { storage: longBoard });
  assert.equal((await placeInView(app, 'MonsterMaterial')).inView, false, 'the section starts out of view');
  await app.tap('JumpMonsterDrop');
  await app.frames(2);
  const place = await placeInView(app, 'MonsterMaterial');
  assert.ok(place.inView, 'the header is in view');
  assert.ok(place.top < 120, `the header is near the top (${place.top})`);
  await app.tap('JumpTemple');
  await app.frames(2);
  assert.ok((await placeInView(app, 'TempleMaterial')).inView);
  await app.tap('edit2');
  await app.frames(2);
  assert.equal(await app.page.locator('[data-name="BoardScroll"]').evaluate((el) => el.scrollTop), 0, 'back to top');
  app.assertNoErrors();
});

test('the floating buttons step aside while the board scrolls', async (t) => {
  const app = await openApp(t, { storage: longBoard });
  const buttons = ['edit', 'edit2', 'AddButton'];
  for (const b of buttons) assert.ok(await app.shown(b), b);

  // The player drags the board: several scroll steps, one per frame.
  const seen = await app.page.evaluate(async () => {
    const view = document.querySelector('[data-name="BoardScroll"]');
    const edit = document.querySelector('[data-name="edit"]');
    const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    let hidden = false;
    for (let k = 0; k < 12; k++) {
      view.scrollTop += 40;
      await frame();
      hidden ||= !edit.checkVisibility({ visibilityProperty: true });
    }
    return { hidden, stillHidden: !edit.checkVisibility({ visibilityProperty: true }) };
  });
  assert.ok(seen.hidden, 'hidden while moving');
  assert.ok(seen.stillHidden, 'hidden until the board stops');
  for (const b of buttons) await app.waitShown(b);
  app.assertNoErrors();
});

// The texts of each element's labels, one space between labels.
const words = (els) =>
  els.map((el) => [...el.querySelectorAll('*')].filter((e) => !e.children.length && e.textContent).map((e) => e.textContent).join(' '));

test('every cost says what it counts, on the board, in the weekday lists and to a screen reader', async (t) => {
  const cases = [
    ['TeachingsOfFreedom', ['20 resin per run', '1 condensed resin']],
    ['DvalinsPlume', ['60 resin per run']],
    ['SlimeSecretions', ['25 mora per craft']],
    ['GuideToFreedom', ['20 resin per run', '1 condensed resin', '175 mora per craft']],
  ];
  const app = await openApp(t, { storage: storedBoard(cases.map(([m]) => tracked(m))) });
  for (const [objectName, costs] of cases) {
    const p = app.page
      .locator('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]')
      .filter({ has: app.page.locator(`[data-name="MaterialName"]:text-is("${name(objectName)}")`) });
    const shown = await p.locator('[data-name="Costs"] > :visible').evaluateAll(words);
    assert.deepEqual(shown, costs, objectName);
    const spoken = (await p.locator('[data-name="Open"]').getAttribute('aria-label')).replaceAll(',', '');
    for (const c of costs) assert.ok(spoken.includes(c), `${objectName}: "${spoken}" says ${c}`);
  }
  const day = app.page.locator('[data-name="MondayLayout"] [data-name="CostLine"]').first();
  assert.deepEqual(await day.evaluateAll(words), ['20 resin per run']);
  app.assertNoErrors();
});
