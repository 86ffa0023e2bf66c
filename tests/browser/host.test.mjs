// The web host in Chromium: start-up, the page mirroring the screen-object
// tree, idle frames, input reaching the app, storage, pause and scrolling.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { catalogue, storedBoard, tracked } from './board-fixtures.mjs';
import { byName, openApp, pageTree } from './helper.mjs';

// Both notices dismissed, so that no overlay covers the board.
const noNotices = { versionkaldrun14: 'f:1.5', Code2: 'f:1.5' };

// The nodes of a tree, parents before children (the page's document order).
function flatten(nodes, out = []) {
  for (const n of nodes) {
    out.push(n);
    flatten(n.children, out);
  }
  return out;
}

async function assertMirrors(app, when) {
  assert.deepEqual(await pageTree(app.page), await app.tree(), `the page mirrors the screen objects ${when}`);
}

test('the app starts to the board and the page mirrors its screen objects', async (t) => {
  const app = await openApp(t, { storage: noNotices });
  assert.ok(await app.shown('DefaultMenu'), 'the board is shown');
  assert.ok(await app.shown('AddButton'), 'the add button is shown');
  assert.equal(await app.shown('SelectionMenu'), false, 'other menus are hidden');
  await assertMirrors(app, 'at start');

  // Element kinds follow the components: buttons are buttons, pictures are
  // images with their picture's name as alternative text.
  const objects = flatten(await app.rawTree());
  const elements = await app.page.evaluate(() =>
    [...document.querySelectorAll('#app [data-name]')].map((el) => ({
      tag: el.tagName.toLowerCase(),
      alt: el.getAttribute('alt'),
    })),
  );
  assert.equal(elements.length, objects.length, 'one element per screen object');
  let buttons = 0;
  let images = 0;
  objects.forEach((o, i) => {
    if (o.types.includes('Button')) {
      buttons++;
      assert.equal(elements[i].tag, 'button', `${o.name} is a button`);
    }
    if (o.types.includes('Image') && o.picture && o.children.length === 0 && o.text === undefined) {
      images++;
      assert.equal(elements[i].tag, 'img', `${o.name} is an image`);
      assert.equal(elements[i].alt, o.picture, `${o.name} has its picture's name as alt text`);
    }
  });
  assert.ok(buttons > 0 && images > 0, 'the screens hold buttons and pictures');
  app.assertNoErrors();
});

test('a tinted image draws its own picture in the tint; an untinted one shows it by its source alone', async (t) => {
  const app = await openApp(t, { storage: storedBoard([tracked('VayudaTurquoiseSliver'), tracked('SilkFlower')]) });
  await app.tap('AddButton');
  await app.locator('PlanCharacter').tap();
  await app.wait(0.5);
  const images = await app.page.evaluate(() =>
    [...document.querySelectorAll('#app img[src]')].map((el) => ({
      name: el.getAttribute('data-name'),
      tinted: el.hasAttribute('data-tint'),
      pic: el.style.getPropertyValue('--pic'),
      src: el.getAttribute('src'),
    })),
  );
  const tinted = images.filter((i) => i.tinted);
  assert.ok(tinted.length > 0 && images.length > tinted.length, 'the board and the cards hold tinted and untinted images');
  for (const i of tinted) assert.equal(i.pic, `url("${encodeURI(i.src)}")`, `${i.name}: its mask is its picture`);
  assert.deepEqual(images.filter((i) => !i.tinted && i.pic), [], 'no untinted image carries a picture style');
  app.assertNoErrors();
});

test('a frame in which nothing changes writes nothing to the page', async (t) => {
  const app = await openApp(t);
  await app.wait(0.5);
  const result = await app.page.evaluate(
    () =>
      new Promise((resolve) => {
        let mutations = 0;
        const observer = new MutationObserver((list) => (mutations += list.length));
        observer.observe(document.getElementById('app'), {
          subtree: true,
          childList: true,
          attributes: true,
          characterData: true,
        });
        const writes = window.fpHost.writes;
        const until = window.fpHost.frames + 30;
        const check = () => {
          if (window.fpHost.frames < until) return requestAnimationFrame(check);
          observer.disconnect();
          resolve({ mutations, writes: window.fpHost.writes - writes });
        };
        check();
      }),
  );
  assert.deepEqual(result, { mutations: 0, writes: 0 });
  app.assertNoErrors();
});

test('a long board: pictures wait until their panel is drawn; under another screen it is neither seen nor reached', async (t) => {
  const names = catalogue.materials.slice(0, 40).map((m) => m.objectName);
  const app = await openApp(t, { storage: storedBoard(names.map((n) => tracked(n))) });
  const panels = app.page.locator(`${byName('VerticalLayout')} > .fp-chunk > ${byName('panel(Clone)')}`);
  await app.page.waitForFunction((n) => document.querySelectorAll('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]').length === n, names.length);
  await app.frames(3);
  const pictures = (panel) =>
    panel.evaluate((p) => [...p.querySelectorAll('img')].filter((i) => i.alt).map((i) => ({ src: i.getAttribute('src'), loaded: i.complete && i.naturalWidth > 0 })));
  const first = await pictures(panels.first());
  assert.ok(first.length > 0 && first.every((p) => p.src), 'a panel on screen has its pictures');
  assert.ok(first.some((p) => p.loaded), 'and they load');
  const last = panels.last();
  assert.ok((await pictures(last)).every((p) => p.src === null), 'a panel far below has no picture source yet');
  await last.scrollIntoViewIfNeeded();
  await app.page.waitForFunction(
    () => [...document.querySelectorAll('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]')].at(-1).querySelectorAll('img[alt]:not([alt=""]):not([src])').length === 0,
    null,
    { timeout: 5000 },
  );
  assert.ok((await pictures(last)).every((p) => p.src), 'scrolled to, it gets them');

  await last.locator(byName('Open')).tap();
  await app.waitShown('PanelEditMenu');
  assert.equal(await app.shown('DefaultMenu'), false, 'the board is not shown under the edit screen');
  const hit = await app.page.evaluate(() => document.elementFromPoint(innerWidth / 2, innerHeight / 2).closest('[data-name="DefaultMenu"]') !== null);
  assert.equal(hit, false, 'a finger on the screen does not reach the board');
  for (let k = 0; k < 40; k++) {
    await app.page.keyboard.press('Tab');
    const inBoard = await app.page.evaluate(() => document.activeElement?.closest('[data-name="DefaultMenu"]') !== null);
    assert.equal(inBoard, false, `Tab ${k + 1} stays off the board`);
  }
  await app.tap('Back');
  await app.waitShown('DefaultMenu');
  assert.ok(await panels.first().locator(byName('Plus')).isVisible(), 'back on the board, its panels shown');

  // The list's items are drawn in chunks of the page's own: the order stays
  // the screen objects' when the first panel goes and every later one moves
  // a place back across the chunks, and again when it comes back.
  await assertMirrors(app, 'with a long board');
  await panels.first().locator(byName('Open')).tap();
  await app.waitShown('PanelEditMenu');
  await app.page.locator(`${byName('PanelEditMenu')} ${byName('Delete')}`).first().tap();
  await app.waitShown('DefaultMenu');
  await app.frames(2);
  assert.equal(await panels.count(), names.length - 1);
  await assertMirrors(app, 'after the first panel stopped being tracked');
  await app.tap('UndoStopTracking');
  assert.equal(await panels.count(), names.length);
  await assertMirrors(app, 'after its undo');
  app.assertNoErrors();
});

test('taps and the back key reach the app, and the page follows', async (t) => {
  const app = await openApp(t, { storage: noNotices });
  const backs = [
    ['Escape', () => app.back()],
    ['the back gesture', () => app.backGesture()],
  ];
  for (const [how, goBack] of backs) {
    await app.tap('AddButton');
    await app.waitShown('SelectionMenu');
    assert.equal(await app.shown('DefaultMenu'), false, 'the board is hidden behind the selection hub');
    await assertMirrors(app, 'after a menu switch');
    await goBack();
    await app.waitShown('DefaultMenu');
    assert.equal(await app.shown('SelectionMenu'), false, `${how} leaves the selection hub`);
    await assertMirrors(app, `after ${how}`);
  }
  assert.equal(app.page.url(), app.url, 'the back gesture stays on the page');
  app.assertNoErrors();
});

test('stored values survive a reload under their own key names', async (t) => {
  const app = await openApp(t, { storage: { nbTimeOpened: 'i:41', unrelated: 'kept' } });
  assert.equal((await app.storage()).nbTimeOpened, 'i:42', 'the launch is counted on the stored value');
  await app.reload();
  const stored = await app.storage();
  assert.equal(stored.nbTimeOpened, 'i:43', 'the next run reads what the last one stored');
  assert.equal(stored.unrelated, 'kept');
  app.assertNoErrors();
});

test('hiding the page pauses the app, which saves', async (t) => {
  const app = await openApp(t, { storage: noNotices });
  assert.equal((await app.storage()).nbPanelCreatedKey, undefined, 'nothing saved the batch counter yet');
  await app.page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.equal((await app.storage()).nbPanelCreatedKey, 'i:0', 'the pause saved the batch counter');
  app.assertNoErrors();
});

test('scrolling reaches the scroll view, and the app scrolls the page', async (t) => {
  // A short screen, so the board's sections overflow it.
  const app = await openApp(t, { storage: noNotices, viewport: { width: 390, height: 240 } });
  const board = app.page.locator(byName('BoardScroll'));
  const boardView = async () => flatten(await app.rawTree()).find((o) => o.name === 'BoardScroll');
  const max = await board.evaluate((el) => el.scrollHeight - el.clientHeight);
  assert.ok(max > 100, 'the board overflows the screen');

  await board.evaluate((el) => (el.scrollTop = 80));
  await app.frames(1);
  await board.evaluate((el) => (el.scrollTop = 120));
  await app.frames(1);
  const moving = await boardView();
  assert.equal(moving.offset, 120, 'the offset follows the page');
  assert.ok(moving.velocity > 0, 'the view moves down while the page scrolls');
  await app.wait(0.3);
  const stopped = await boardView();
  assert.equal(stopped.offset, 120);
  assert.equal(stopped.velocity, 0, 'the view stops with the page');

  // Loading the board puts it back at its top: the app's offset reaches the page.
  await app.tap('AddButton');
  await app.waitShown('SelectionMenu');
  await app.back();
  await app.waitShown('DefaultMenu');
  assert.equal(await board.evaluate((el) => el.scrollTop), 0, 'the page scrolled to the top');
  assert.equal((await boardView()).velocity, 0, 'a scroll the app asked for is no movement of the player');
  app.assertNoErrors();
});

test('the page is a phone column that stays centred on a desktop screen', async (t) => {
  const layouts = [
    { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, width: 390 },
    { viewport: { width: 1280, height: 800 }, hasTouch: false, isMobile: false, width: 480 },
  ];
  for (const { width, ...screen } of layouts) {
    const app = await openApp(t, screen);
    const box = await app.page.locator('#app').boundingBox();
    assert.equal(box.width, width, `the column is ${width} px wide on a ${screen.viewport.width} px screen`);
    assert.equal(box.x, (screen.viewport.width - width) / 2, 'the column is centred');
    assert.equal(box.height, screen.viewport.height, 'the column fills the screen height');
    const add = await app.page.locator(byName('AddButton')).boundingBox();
    assert.ok(add.x + add.width <= box.x + box.width && add.y + add.height <= box.height, 'the add button is on screen');
    app.assertNoErrors();
  }
});

test('the helper fixes the date the page sees while frames keep running', async (t) => {
  const app = await openApp(t, { date: '2021-01-18T10:00:00', seed: 7 });
  const before = (await app.record()).frames;
  await app.frames(5);
  const seen = await app.page.evaluate(() => [new Date().getFullYear(), new Date().getMonth(), new Date().getDate()]);
  assert.deepEqual(seen, [2021, 0, 18]);
  assert.ok((await app.record()).frames >= before + 5);
  app.assertNoErrors();
});
