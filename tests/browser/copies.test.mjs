// Several open copies of the app on one device (two tabs, or a tab and the
// installed app) share one storage: each copy shows the other's changes and
// no save point of one (a change, the page hidden, closed or reloaded) ever
// writes an older board over the other's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { App, byName, openApp } from './helper.mjs';
import { material, storedBoard, tracked } from './board-fixtures.mjs';

const GEM = material('VayudaTurquoiseSliver').materialName;
const BOOK = material('TeachingsOfBallad').materialName;
const LIST = 'materialListSave';

const quantities = (app) =>
  app.page.evaluate(() =>
    Object.fromEntries(
      [...document.querySelectorAll('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]')].map((p) => [
        p.querySelector('[data-name="MaterialName"]').textContent,
        p.querySelector('[data-name="QuantityText"]').textContent,
      ]),
    ),
  );

const stored = async (app) => {
  const raw = (await app.storage())[LIST];
  return Object.fromEntries(JSON.parse(raw.slice(2)).map((m) => [m.materialName, `${m.currentQuantity} / ${m.maxQuantity}`]));
};

async function until(app, want, what) {
  try {
    await app.page.waitForFunction(
      (want) => {
        const got = Object.fromEntries(
          [...document.querySelectorAll('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]')].map((p) => [
            p.querySelector('[data-name="MaterialName"]').textContent,
            p.querySelector('[data-name="QuantityText"]').textContent,
          ]),
        );
        return JSON.stringify(got) === JSON.stringify(want);
      },
      want,
      { timeout: 5000 },
    );
  } catch {
    assert.deepEqual(await quantities(app), want, what);
  }
}

async function plus(app, name) {
  await app.page
    .locator(`${byName('VerticalLayout')} > .fp-chunk > ${byName('panel(Clone)')}`)
    .filter({ has: app.page.locator(`${byName('MaterialName')}:text-is(${JSON.stringify(name)})`) })
    .locator(byName('Plus'))
    .click();
  await app.frames(2);
}

// The page goes to the background or comes back, as on a phone.
const setHidden = (app, hidden) =>
  app.page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);

// A copy that hears nothing of the other's writes (a page frozen in the background).
const deaf = () =>
  window.addEventListener('storage', (e) => window.fpDeaf && e.stopImmediatePropagation(), { capture: true });
const setDeaf = (app, on) => app.page.evaluate((on) => (window.fpDeaf = on), on);

async function twoCopies(t, copies) {
  const a = await openApp(t, { storage: storedBoard(copies) });
  const page = await a.context.newPage();
  const b = new App(a.context, page, a.url);
  await page.addInitScript(deaf);
  await page.goto(a.url);
  await b.ready();
  return [a, b];
}

test('two open copies show each other’s changes and never undo them at any save point', async (t) => {
  const [a, b] = await twoCopies(t, [tracked('VayudaTurquoiseSliver', { have: 1, need: 9 }), tracked('TeachingsOfBallad', { have: 1, need: 9 })]);
  const board = { [GEM]: '1 / 9', [BOOK]: '1 / 9' };
  await until(b, board, 'both copies start from the stored board');

  // Each copy's change shows in the other.
  await plus(a, GEM);
  board[GEM] = '2 / 9';
  await until(b, board, 'A’s + shows in B');
  await plus(b, BOOK);
  board[BOOK] = '2 / 9';
  await until(a, board, 'B’s + shows in A');

  // B hears nothing while A changes the board; then each of B's save points.
  const savePoints = [
    ['hidden', async () => setHidden(b, true)],
    ['shown again', async () => setHidden(b, false)],
    ['reloaded', async () => b.reload()],
  ];
  for (const [label, savePoint] of savePoints) {
    await setDeaf(b, true);
    await plus(a, GEM);
    board[GEM] = `${Number(board[GEM].split(' ')[0]) + 1} / 9`;
    await savePoint();
    await b.frames(3);
    assert.deepEqual(await stored(a), board, `B ${label}: A’s change is still stored`);
    if (label !== 'hidden') await until(b, board, `B ${label}: shows A’s change`);
    await setDeaf(b, false).catch(() => {});
  }

  // A + of B's made on an older board is stored beside A's: each count keeps its own change.
  await setDeaf(b, true);
  await plus(a, BOOK);
  board[BOOK] = '3 / 9';
  await plus(b, GEM);
  board[GEM] = `${Number(board[GEM].split(' ')[0]) + 1} / 9`;
  await b.frames(3);
  assert.deepEqual(await stored(a), board, 'B’s + is stored with A’s');
  await until(b, board, 'B shows both');
  await setDeaf(b, false);
  await until(a, board, 'A shows B’s +');
  assert.ok(!(await b.record()).notices.some((n) => n.includes('was not saved')), 'nothing of B’s was refused');

  // Clear in A; B, closed without hearing of it, does not bring the board back.
  await setDeaf(b, true);
  await a.tap('edit');
  await a.page.locator('[data-name="DeleteAllConfirm"] [data-name="Confirm"]').tap();
  await a.frames(2);
  await b.page.close({ runBeforeUnload: true });
  await a.frames(3);
  assert.equal((await a.storage())[LIST], 'l:[]', 'the cleared board stays cleared');
  assert.deepEqual(await quantities(a), {});
  a.assertNoErrors();
  b.assertNoErrors();
});

test('a full reset in one copy is not undone by the other', async (t) => {
  const [a, b] = await twoCopies(t, [tracked('VayudaTurquoiseSliver', { have: 4, need: 9 })]);
  await setDeaf(b, true);
  await a.tap('ResetButton');
  const index = await a.page.evaluate(() =>
    [...document.querySelectorAll('[data-name="Confirm"]')].findIndex((el) => el.closest('[data-name="ResetConfirm"]')),
  );
  await a.tap('Confirm', { index });
  await a.waitShown('DefaultMenu');
  await setHidden(b, true);
  await b.page.close({ runBeforeUnload: true });
  await a.frames(3);
  const after = await a.storage();
  assert.equal(after[LIST] ?? 'l:[]', 'l:[]', 'nothing tracked after the reset');
  assert.deepEqual(await quantities(a), {});
  a.assertNoErrors();
});
