// The spine in a real browser: start-up, menus and the back key, the tutorial,
// counters across reloads and the full reset.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byName, openApp } from './helper.mjs';

// The update notice is dismissed, so that it does not cover the board.
const dismissed = { versionkaldrun14: 'f:1.5' };

test('launches are counted and survive reloads', async (t) => {
  const app = await openApp(t, { storage: dismissed });
  assert.ok(await app.shown('DefaultMenu'));
  assert.ok(await app.shown('AddButton'));
  assert.equal((await app.storage()).nbTimeOpened, 'i:1');
  await app.reload();
  assert.equal((await app.storage()).nbTimeOpened, 'i:2');
  assert.ok(await app.shown('DefaultMenu'));
  app.assertNoErrors();
});

test('menus open by taps, the delayed switch shows a filled list, and the back key walks back', async (t) => {
  // Seeded: one list in thirty is drawn card by card, which this test is not about.
  const app = await openApp(t, { storage: dismissed, seed: 1 });
  await app.tap('AddButton');
  assert.ok(await app.shown('SelectionMenu'));
  assert.equal(await app.shown('AddButton'), false, 'the add button shows only on the board');

  // The material menu opens on the frame after the tap, already holding its
  // first screenful of cards; until then the hub stays.
  const opened = app.page.evaluate(
    () =>
      new Promise((resolve) => {
        const hub = document.querySelector('[data-name="SelectionMenu"]');
        const check = () => {
          const menu = document.querySelector('[data-name="MaterialMenu"]');
          if (menu && menu.checkVisibility({ visibilityProperty: true }))
            resolve({ cards: menu.querySelectorAll('[data-name="MaterialLayout"] > .pick-card').length, hubShown: hub.checkVisibility({ visibilityProperty: true }) });
          else requestAnimationFrame(check);
        };
        check();
      }),
  );
  await app.locator('PickMaterials').tap();
  const { cards, hubShown } = await opened;
  assert.ok(cards >= 12, `the first screenful is there when the menu shows (${cards} cards)`);
  assert.equal(hubShown, false, 'the hub is hidden when the menu opens');

  // The back gesture steps back once per gesture (a held Escape key steps back
  // on every frame it is down, which a loaded machine can stretch over two).
  await app.backGesture();
  await app.waitShown('SelectionMenu');
  await app.backGesture();
  await app.waitShown('DefaultMenu');
  assert.ok(await app.shown('AddButton'));
  app.assertNoErrors();
});

test('the tutorial shows after the player’s own first batch only', async (t) => {
  // The list stored at quit with an empty board is no batch: the next start shows no tutorial.
  const app = await openApp(t, { storage: { ...dismissed, nbTimeOpened: 'i:1', materialListSave: 'l:[]' }, seed: 3 });
  assert.equal(await app.shown('TutoMenu'), false);
  await app.reload();
  assert.equal(await app.shown('TutoMenu'), false, 'nor the one after');

  // The first batch: two materials picked from the catalogue.
  await app.tap('AddButton');
  await app.tap('PickMaterials');
  await app.waitShown('MaterialMenu');
  for (const n of [0, 1]) await app.page.locator(`${byName('MaterialLayout')} > .pick-card`).nth(n).tap();
  await app.frames(2);
  await app.tap('allSelected');
  await app.waitShown('DefaultMenu');
  assert.ok(await app.shown('TutoMenu'), 'after the first batch');
  await app.tap('CloseTuto');
  assert.equal((await app.storage()).nbPanelCreatedKey, 'i:1');
  await app.reload();
  assert.equal(await app.shown('TutoMenu'), false);
  app.assertNoErrors();
});

test("the full reset erases the app's own values, and only those, and starts afresh", async (t) => {
  // Another page of the same site and a kept-aside damaged value: both stay.
  const foreign = { 'otherApp.theme': 'dark', 'materialListSave.unreadable': 'l:[{"stars":' };
  const app = await openApp(t, { storage: { ...dismissed, nbTimeOpened: 'i:41', SoundSwitch: 'b:1', ...foreign } });
  assert.equal((await app.storage()).nbTimeOpened, 'i:42');
  await app.tap('ResetButton');
  await app.tap('Confirm', { index: await confirmIndex(app, 'ResetConfirm') });
  await app.waitShown('DefaultMenu');
  await app.frames(3);
  const stored = await app.storage();
  assert.equal(stored.nbTimeOpened, 'i:1', 'a fresh launch after the reset');
  assert.equal(stored.SoundSwitch, undefined);
  assert.equal(stored.versionkaldrun14, undefined);
  for (const [k, v] of Object.entries(foreign)) assert.equal(stored[k], v, `${k} is kept`);
  assert.ok(await app.shown('UpdateNotice'), 'notices behave as on a first run');
  app.assertNoErrors();
});

// Index of the Confirm button that belongs to the named dialog.
async function confirmIndex(app, dialog) {
  return app.page.evaluate((dialog) => {
    const all = [...document.querySelectorAll('[data-name="Confirm"]')];
    return all.findIndex((el) => el.closest(`[data-name="${dialog}"]`));
  }, dialog);
}
