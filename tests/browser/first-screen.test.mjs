// The board's first screen before the program (snapshot.js): the last board
// is painted from storage while the wasm is still on its way, the app takes
// it over in place, a snapshot that does not fit what is stored is not shown,
// and a tap before the program runs is answered.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './helper.mjs';
import { material, storedBoard, tracked } from './board-fixtures.mjs';

const BOARD = storedBoard([
  tracked('VayudaTurquoiseSliver', { have: 7, need: 12 }),
  tracked('TeachingsOfBallad', { have: 2, need: 9, portrait: 'character/Venti' }),
  tracked('HurricaneSeed', { have: 0, need: 46 }),
  tracked('CallaLily', { have: 12, need: 30 }),
  tracked('SlimeCondensate', { have: 3, need: 18 }),
]);
const OTHER_BOARD = storedBoard([tracked('Cecilia', { have: 1, need: 2 }), tracked('DandelionSeed', { have: 0, need: 5 })]);

// The wasm is held back until release(): the page runs up to the program.
function holdWasm() {
  let release;
  const gate = new Promise((resolve) => (release = resolve));
  return {
    release: () => release(),
    before: (page) =>
      page.route('**/farm_planner.wasm', async (route) => {
        await gate;
        await route.continue();
      }),
  };
}

// Opens the app with these stored values and the wasm held (no service worker, whose answers bypass routes).
async function openHeld(t, storage) {
  const hold = holdWasm();
  const app = await openApp(t, { storage, wait: false, waitUntil: 'domcontentloaded', serviceWorkers: 'block', before: hold.before });
  await app.page.waitForFunction(() => window.fpFirstScreen && window.fpFirstScreen.state !== 'checking');
  return { app, release: hold.release };
}

// The stored values of a run of the app on BOARD once its first screen is stored and still good.
async function storedRun(t) {
  const app = await openApp(t, { storage: BOARD, serviceWorkers: 'block' });
  await app.page.waitForFunction(async () => window.fpFirstScreen.writes > 0 && (await window.fpFirstScreen.check()) === null);
  const stored = await app.page.evaluate(() => ({ ...localStorage }));
  const names = await panelNames(app.page, '#app');
  await app.close();
  return { stored, names };
}

function panelNames(page, scope) {
  return page.evaluate(
    (scope) => [...document.querySelectorAll(`${scope} [data-name="panel(Clone)"] [data-name="MaterialName"]`)].map((e) => e.textContent),
    scope,
  );
}

// Boxes of the top bar, the jump bar and the board's panels in scope, as [name, x, y, width, height].
function boxes(page, scope) {
  return page.evaluate((scope) => {
    const of = (sel) => [...document.querySelectorAll(`${scope} ${sel}`)];
    return [...of('[data-name="TopBar"]'), ...of('[data-name="JumpBar"]'), ...of('[data-name="panel(Clone)"]')].map((e) => {
      const r = e.getBoundingClientRect();
      return [e.getAttribute('data-name'), r.x, r.y, r.width, r.height];
    });
  }, scope);
}

const state = (app) => app.page.evaluate(() => window.fpFirstScreen.state);

test('the last board is painted before the program runs, and the app takes it over in place', async (t) => {
  const { stored, names } = await storedRun(t);
  assert.ok(names.length >= 3, `the first screen holds panels: ${names}`);
  const { app, release } = await openHeld(t, stored);
  await app.page.waitForTimeout(300);
  assert.equal(await state(app), 'shown');
  assert.equal(await app.page.evaluate(() => window.fpHost?.ready ?? false), false, 'the program has not run');
  assert.equal(await app.page.locator('.app-shell').count(), 0, 'the skeleton is gone');
  // The panels shown are the stored board's first ones, as the app drew them.
  const shownNames = await panelNames(app.page, '.fp-first-screen');
  assert.deepEqual(shownNames, names.slice(0, shownNames.length));
  assert.ok(shownNames.length >= 3);
  assert.ok(shownNames.includes(material('HurricaneSeed').materialName));
  const before = await boxes(app.page, '.fp-first-screen');

  release();
  await app.page.waitForFunction(() => window.fpFirstScreen.state === 'taken');
  await app.ready();
  const after = (await boxes(app.page, '#app')).slice(0, before.length);
  assert.equal(after.length, before.length);
  for (const [k, box] of before.entries()) {
    assert.equal(after[k][0], box[0]);
    for (let i = 1; i < 5; i++) assert.ok(Math.abs(after[k][i] - box[i]) <= 1, `${box[0]} ${k}: ${after[k]} against ${box}`);
  }
  assert.equal(await app.page.locator('.fp-first-screen').count(), 0);
  assert.ok(await app.page.locator('#app [data-name="TopBar"]').isVisible(), "the app's own board is seen");
  app.assertNoErrors();
});

test('a snapshot of another build, another day, a changed board or damaged is not shown', async (t) => {
  const { stored } = await storedRun(t);
  const snap = JSON.parse(stored.firstScreen);
  const withTree = (tree) => JSON.stringify({ ...snap, tree });
  const firstChild = (extra) => ({ ...snap.tree, k: [extra, ...snap.tree.k] });
  const cases = [
    ['another build', { firstScreen: JSON.stringify({ ...snap, build: 'another' }) }],
    ['another day', { firstScreen: JSON.stringify({ ...snap, until: Date.now() - 1000 }) }],
    ['the stored board changed', { materialListSave: OTHER_BOARD.materialListSave }],
    ['damaged', { firstScreen: stored.firstScreen.slice(0, stored.firstScreen.length >> 1) }],
    ['damaged (tag script)', { firstScreen: withTree(firstChild({ t: 'script', x: 'window.fpRan = 1' })) }],
    ['damaged (attribute src)', { firstScreen: withTree(firstChild({ t: 'img', a: { src: 'javascript:window.fpRan=1' } })) }],
    ['damaged (attribute onerror)', { firstScreen: withTree(firstChild({ t: 'img', a: { src: 'data/pictures/x.svg', onerror: 'window.fpRan=1' } })) }],
    ['damaged (style --pic)', { firstScreen: withTree(firstChild({ t: 'div', s: { '--pic': 'url("https://elsewhere.example/x.png")' } })) }],
  ];
  for (const [why, change] of cases) {
    const { app, release } = await openHeld(t, { ...stored, ...change });
    await app.page.waitForTimeout(200);
    assert.equal(await state(app), `ignored: ${why}`, why);
    assert.equal(await app.page.locator('.fp-first-screen').count(), 0, why);
    assert.equal(await app.page.locator('#app .app-shell').count(), 1, `${why}: the skeleton shows`);
    assert.equal(await app.page.evaluate(() => window.fpRan), undefined, why);
    if (why === 'the stored board changed') {
      // The app then shows the board as stored now.
      release();
      await app.ready();
      const names = ['Cecilia', 'DandelionSeed'].map((n) => material(n).materialName);
      assert.deepEqual((await panelNames(app.page, '#app')).sort(), names.sort());
    }
    await app.close();
  }
});

test('a tap before the program runs says it is starting, and is not taken silently', async (t) => {
  const { stored } = await storedRun(t);
  const { app, release } = await openHeld(t, stored);
  await app.page.waitForFunction(() => window.fpFirstScreen.state === 'shown');
  const quantity = '[data-name="panel(Clone)"] [data-name="QuantityText"]';
  const first = await app.page.locator(`.fp-first-screen ${quantity}`).first().textContent();
  // A finger on the + as painted (the painted screen is inert: the tap lands on what lies over the page).
  const plus = await app.page.locator('.fp-first-screen [data-name="panel(Clone)"] [data-name="Plus"]').first().boundingBox();
  await app.page.touchscreen.tap(plus.x + plus.width / 2, plus.y + plus.height / 2);
  const cue = app.page.locator('.fp-first-screen .fp-starting');
  assert.ok(await cue.isVisible(), 'a cue shows');
  assert.equal(await cue.textContent(), 'Starting…');
  assert.equal(await app.page.evaluate(() => window.fpFirstScreen.refused), 1);

  release();
  await app.ready();
  const shown = app.page.locator(`#app ${quantity}`).first();
  assert.equal(await shown.textContent(), first, 'the refused tap changed nothing');
  await app.page.locator('#app [data-name="panel(Clone)"] [data-name="Plus"]').first().tap();
  await app.frames(2);
  assert.notEqual(await shown.textContent(), first, 'a tap on the app is taken');
  app.assertNoErrors();
});
