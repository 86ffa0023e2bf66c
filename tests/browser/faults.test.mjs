// Faults in a real browser: reloads and killed pages while the app saves, full
// storage, damaged stored lists, markup in stored names, refused addresses and
// the page's Content-Security-Policy. Every test also checks that the page
// raised no uncaught error and logged no console error.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { byName, openApp } from './helper.mjs';
import { dismissed, material, storedBoard, tracked } from './board-fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const settings = JSON.parse(readFileSync(path.resolve(here, '../../data/settings.json'), 'utf8'));
const LIST = 'materialListSave';

// Seeded, so that a failing run can be repeated.
function random(seed) {
  let a = seed >>> 0;
  return (n) => {
    a = (Math.imul(a, 1664525) + 1013904223) >>> 0;
    return a % n;
  };
}

// The board's panels as { material name: "have / need" }.
function boardQuantities(app) {
  return app.page.evaluate(() =>
    Object.fromEntries(
      [...document.querySelectorAll('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]')].map((p) => [
        p.querySelector('[data-name="MaterialName"]').textContent,
        p.querySelector('[data-name="QuantityText"]').textContent,
      ]),
    ),
  );
}

// The stored tracked list as { material name: "have / need" }; fails when it cannot be read.
function storedQuantities(stored) {
  const raw = stored[LIST];
  assert.ok(raw?.startsWith('l:'), `a stored list: ${raw?.slice(0, 40)}`);
  return Object.fromEntries(JSON.parse(raw.slice(2)).map((m) => [m.materialName, `${m.currentQuantity} / ${m.maxQuantity}`]));
}

const asideKeys = (stored) => Object.keys(stored).filter((k) => k.includes('.unreadable'));

// The page goes to the background (or comes back): the app saves when it pauses.
function setHidden(page, hidden) {
  return page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// ---- a reload or a kill in the middle of saving ----

const ROTATION_IDS = ['VayudaTurquoiseSliver', 'TeachingsOfBallad', 'CallaLily'];
const ROTATION = ROTATION_IDS.map((n) => material(n).materialName);

// The board after `m` plus taps taken in turn on the rotation's panels, each from 0 / 1 (need follows have).
function afterTaps(m) {
  return Object.fromEntries(
    ROTATION.map((name, i) => {
      const have = Math.max(0, Math.ceil((m - i) / ROTATION.length));
      return [name, `${have} / ${Math.max(1, have)}`];
    }),
  );
}

// In every page of the test: fpTapNext taps plus on the next panel of the
// rotation, and each save point (the frame after the one that showed a tap,
// the page hidden, the page left) notes the taps made so far; both in
// sessionStorage and in the same task as the tap or the save, so the counts
// survive a reload exactly.
// While 'fp-killed' is set, leaving runs none of the app's handlers (the page
// turning hidden as it unloads, pagehide): a killed tab, no save on leaving.
const tapHooks = () => {
  const taps = () => sessionStorage.getItem('fp-taps') || '0';
  // The app's frames (its callback is named tick): a frame that finds taps
  // not yet saved has the next frame store every tap made before that one.
  let unsaved = false;
  let due = false;
  const saved = (count) => {
    unsaved = false;
    sessionStorage.setItem('fp-saved', count);
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    raf((now) => {
      const before = taps();
      callback(now);
      if (callback.name !== 'tick') return;
      if (due) {
        due = false;
        if (unsaved) saved(before);
      } else if (unsaved) {
        due = true;
      }
    });
  let ownEvent = false;
  const onLeaving = (e) => {
    if (ownEvent) return;
    if (sessionStorage.getItem('fp-killed')) e.stopImmediatePropagation();
    else if (e.type === 'pagehide' || document.hidden) saved(taps());
  };
  window.addEventListener('pagehide', onLeaving, { capture: true });
  document.addEventListener('visibilitychange', onLeaving, { capture: true });
  window.fpTapNext = (names) => {
    const done = Number(taps());
    const panel = [...document.querySelectorAll('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]')].find(
      (p) => p.querySelector('[data-name="MaterialName"]').textContent === names[done % names.length],
    );
    panel.querySelector('[data-name="Plus"]').click();
    unsaved = true;
    sessionStorage.setItem('fp-taps', String(done + 1));
  };
  window.fpSetHidden = (hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    ownEvent = true;
    document.dispatchEvent(new Event('visibilitychange'));
    ownEvent = false;
    if (hidden) saved(taps());
  };
};

const sessionCount = (page, key) => page.evaluate((key) => Number(sessionStorage.getItem(key) || 0), key);

// Taps while frames pass (one every `frameEvery` taps); at tap `hideAt` the
// page is hidden and shown again. Not awaited: the page may go at any point.
function startTapping(page, { taps, frameEvery, hideAt = -1 }) {
  page
    .evaluate(
      async ([names, taps, frameEvery, hideAt]) => {
        for (let k = 0; k < taps; k++) {
          window.fpTapNext(names);
          if (k === hideAt) {
            window.fpSetHidden(true);
            await new Promise((r) => setTimeout(r, 0));
            window.fpSetHidden(false);
          }
          if (k % frameEvery === frameEvery - 1) await new Promise((r) => requestAnimationFrame(r));
        }
      },
      [ROTATION, taps, frameEvery, hideAt],
    )
    .catch(() => {});
}

test('reloads and kills while the app saves leave the list last saved, never an unreadable one', async (t) => {
  const rnd = random(20210118);
  const app = await openApp(t, { storage: storedBoard(ROTATION_IDS.map((n) => tracked(n))), init: tapHooks });
  const figures = { reloads: 0, hiddenReloads: 0, kills: 0, lostToKills: 0 };
  let m = 0;

  // After each start: no value kept aside, the stored list is whole and is the one the board shows.
  async function check(label) {
    const stored = await app.storage();
    assert.deepEqual(asideKeys(stored), [], `${label}: nothing kept aside`);
    const list = storedQuantities(stored);
    const m = Object.values(list).reduce((sum, q) => sum + Number(q.split(' / ')[0]), 0);
    assert.deepEqual(list, afterTaps(m), `${label}: the stored list is one that was saved, not a mix`);
    assert.deepEqual(await boardQuantities(app), list, `${label}: the board shows the stored list`);
    app.assertNoErrors();
    return m;
  }

  for (let round = 0; round < 15; round++) {
    const taps = 4 + rnd(24);
    const kind = ['reload', 'hidden, then reload', 'killed'][round % 3];
    const label = `round ${round} (${kind}, up to ${taps} taps)`;
    if (kind === 'reload') {
      startTapping(app.page, { taps, frameEvery: 1 + rnd(4), hideAt: rnd(2) ? rnd(taps) : -1 });
      await app.page.waitForTimeout(rnd(60));
      await app.reload();
      figures.reloads++;
    } else if (kind === 'hidden, then reload') {
      // Taps, the page hidden (the app saves) and the reload in one task, as when a phone drops a background tab.
      await Promise.all([
        app.page.waitForEvent('load'),
        app.page.evaluate(
          ([names, taps]) => {
            for (let k = 0; k < taps; k++) window.fpTapNext(names);
            window.fpSetHidden(true);
            location.reload();
          },
          [ROTATION, taps],
        ),
      ]);
      await app.ready();
      figures.hiddenReloads++;
    } else {
      // Killed: the page goes without its pagehide handlers, so only what was saved before counts.
      await app.page.evaluate(() => sessionStorage.setItem('fp-killed', '1'));
      startTapping(app.page, { taps, frameEvery: 1 + rnd(4), hideAt: rnd(2) ? rnd(taps) : -1 });
      await app.page.waitForTimeout(rnd(60));
      await app.reload();
      await app.page.evaluate(() => sessionStorage.removeItem('fp-killed'));
      figures.kills++;
    }
    m = await check(label);
    const made = await sessionCount(app.page, 'fp-taps');
    assert.equal(m, await sessionCount(app.page, 'fp-saved'), `${label}: the list of the last save point`);
    if (kind === 'killed') {
      // Plus taps are saved by the frame after the one that shows them; a killed page loses only those not saved yet.
      figures.lostToKills += made - m;
      await app.page.evaluate((m) => sessionStorage.setItem('fp-taps', String(m)), m);
    } else {
      assert.equal(m, made, `${label}: every tap made before the reload is kept`);
    }
  }
  t.diagnostic(
    `${figures.reloads} reloads while tapping, ${figures.hiddenReloads} hidden then reloaded, ${figures.kills} kills; ` +
      `${m} taps kept; ${figures.lostToKills} taps made after the last save point of a killed page`,
  );
});

// ---- full storage ----

// Fills localStorage until not even one more character fits; returns the filler keys.
// The board's first screen the page keeps gives way to the app's values when
// they do not fit (snapshot.js): it is dropped first, so the storage is full for them.
function fillStorage(page) {
  return page.evaluate(() => {
    window.fpFirstScreen.forget();
    const keys = [];
    for (let size = 1 << 22; size >= 1; size >>= 1) {
      const piece = 'x'.repeat(size);
      for (;;) {
        try {
          localStorage.setItem(`filler${keys.length}`, piece);
          keys.push(`filler${keys.length}`);
        } catch (e) {
          if (e.name !== 'QuotaExceededError') throw e;
          break;
        }
      }
    }
    return keys;
  });
}

const freeStorage = (page, keys) => page.evaluate((keys) => keys.forEach((k) => localStorage.removeItem(k)), keys);

// Tracks materials picked straight from the material catalogue (two or more).
async function trackFromCatalogue(app, names) {
  await app.tap('AddButton');
  await app.tap('PickMaterials');
  await app.waitShown('MaterialMenu');
  for (const name of names) await app.tapCard('MaterialLayout', name);
  await app.tap('allSelected');
  await app.waitShown('DefaultMenu');
}

test('full storage keeps the board, tells the player, and saves at the next save point once there is room', async (t) => {
  const first = tracked('VayudaTurquoiseSliver', { have: 3, need: 9 });
  const app = await openApp(t, { storage: storedBoard([first]) });
  const plus = app.page.locator(`[data-name="panel(Clone)"]:has([data-name="MaterialName"]:text-is("${first.materialName}")) [data-name="Plus"]`);
  // Two episodes, each saved at a different save point once there is room again.
  const rounds = [
    { pick: ['CallaLily', 'Cecilia'], savePoint: 'more materials tracked', then: ['GlazeLily', 'Qingxin'] },
    { pick: ['SilkFlower', 'Starconch'], savePoint: 'the page hidden' },
  ];
  let notices = (await app.record()).notices.length;
  for (const { pick, savePoint, then } of rounds) {
    const names = pick.map((n) => material(n).materialName);
    const before = await app.storage();
    const filler = await fillStorage(app.page);
    await trackFromCatalogue(app, names);
    await plus.tap();
    await app.frames(2);

    const shown = await boardQuantities(app);
    for (const n of names) assert.equal(shown[n], '0 / 1', `${n} is on the board`);
    assert.deepEqual(storedQuantities(await app.storage()), storedQuantities(before), 'the stored list stays as it was, readable');
    const toast = app.page.locator('.fp-toast[role=status]').last();
    assert.match(await toast.textContent(), /storage .* is full.*not saved yet/i);
    assert.ok(await toast.isVisible());
    assert.equal((await app.record()).notices.length, notices + 1, 'told once, however many writes failed');

    await freeStorage(app.page, filler);
    if (then) {
      await trackFromCatalogue(app, then.map((n) => material(n).materialName));
    } else {
      await setHidden(app.page, true);
      await setHidden(app.page, false);
    }
    assert.deepEqual(storedQuantities(await app.storage()), await boardQuantities(app), `saved when ${savePoint}`);
    const told = (await app.record()).notices.slice(notices);
    assert.equal(told.length, 2);
    assert.match(told[1], /saved again/i, 'the player is told it is saved');
    notices += told.length;
  }

  const board = await boardQuantities(app);
  assert.equal(Object.keys(board).length, 7);
  assert.equal(board[first.materialName], '5 / 9');
  await app.reload();
  assert.deepEqual(await boardQuantities(app), board, 'the latest board comes back');
  assert.deepEqual(asideKeys(await app.storage()), []);
  app.assertNoErrors();
});

test('storage that starts failing mid-session keeps the board, says so, and stores the changes once it works', async (t) => {
  const first = tracked('VayudaTurquoiseSliver', { have: 3, need: 9 });
  const app = await openApp(t, { storage: storedBoard([first]) });
  const plus = app.page.locator(`[data-name="panel(Clone)"]:has([data-name="MaterialName"]:text-is("${first.materialName}")) [data-name="Plus"]`);
  const notices = (await app.record()).notices.length;
  // Every call throws, as a browser does whose storage went away.
  await app.page.evaluate(() => {
    window.fpKeptStorage = {};
    for (const f of ['getItem', 'setItem', 'removeItem', 'key']) {
      window.fpKeptStorage[f] = Storage.prototype[f];
      Storage.prototype[f] = () => {
        throw new DOMException('failed', 'UnknownError');
      };
    }
  });
  await plus.tap();
  await app.frames(2);
  await setHidden(app.page, true);
  await setHidden(app.page, false);
  await app.frames(2);
  assert.equal((await boardQuantities(app))[first.materialName], '4 / 9', 'the board stays, with the change');
  const told = (await app.record()).notices.slice(notices);
  assert.equal(told.length, 1, told.join(' | '));
  assert.match(told[0], /can't save right now/);
  assert.doesNotMatch(told[0], /another window/);

  await app.page.evaluate(() => Object.assign(Storage.prototype, window.fpKeptStorage));
  await app.page.waitForFunction(() => window.fpHost.notices.some((n) => /saved again/i.test(n)), null, { timeout: 10000 });
  assert.deepEqual(storedQuantities(await app.storage()), { [first.materialName]: '4 / 9' }, 'stored once it works');
  await app.reload();
  assert.equal((await boardQuantities(app))[first.materialName], '4 / 9');
  app.assertNoErrors();
});

// ---- damaged stored lists ----

test('a damaged stored list is kept aside unchanged and the app starts with what it could read', async (t) => {
  const a = tracked('VayudaTurquoiseSliver', { have: 2, need: 5 });
  const b = tracked('CallaLily', { have: 1, need: 3 });
  const c = tracked('TeachingsOfBallad');
  const encoded = JSON.stringify([a, b, c]);
  const many = JSON.stringify(Array.from({ length: 3000 }, (_, k) => ({ ...a, currentQuantity: k })));
  const cases = [
    ['garbage', 'qwerty{{{', []],
    ['a value of another kind', 'i:12', []],
    ['a list under a text tag', 's:' + encoded, []],
    ['cut short', 'l:' + encoded.slice(0, encoded.length - 30), []],
    ['an object, not a list', 'l:' + JSON.stringify(a), []],
    ['a record naming a missing picture', 'l:' + JSON.stringify([a, { ...b, materialImage: 'material/NoSuchThing' }, c]), [a, c]],
    ['a record of the wrong kinds', 'l:' + JSON.stringify([{ ...a, stars: 'five', currentQuantity: [] }, b]), [b]],
    ['huge and cut short', 'l:' + many.slice(0, 1_500_000), []],
    ['a NUL inside', 'l:' + encoded.slice(0, 200) + '\u0000' + encoded.slice(200), []],
    ['a lone surrogate', 'l:[' + '\ud800' + encoded.slice(1), []],
    // Nested far deeper than any recursion can follow, in a field and around a whole record.
    ['stars nested 200,000 lists deep', 'l:' + JSON.stringify([a, 'DEEP', c]).replace('"DEEP"', JSON.stringify({ ...b, stars: 0 }).replace('"stars":0', '"stars":' + '['.repeat(200000) + '4' + ']'.repeat(200000))), [a, c]],
    ['a record nested 200,000 lists deep', 'l:' + JSON.stringify([a, 'DEEP', c]).replace('"DEEP"', '['.repeat(200000) + JSON.stringify(b) + ']'.repeat(200000)), [a, c]],
    ['an empty record and a name alone', 'l:' + JSON.stringify([a, {}, { objectName: b.objectName }, c]), [a, c]],
  ];
  for (const [label, raw, readable] of cases) {
    const app = await openApp(t, { storage: { ...dismissed, nbPanelCreatedKey: 'i:3', [LIST]: raw } });
    const want = Object.fromEntries(readable.map((m) => [m.materialName, `${m.currentQuantity} / ${m.maxQuantity}`]));
    assert.deepEqual(await boardQuantities(app), want, `${label}: the readable part is on the board`);
    let stored = await app.storage();
    assert.deepEqual(asideKeys(stored), [`${LIST}.unreadable`], label);
    assert.ok(stored[`${LIST}.unreadable`] === raw, `${label}: the stored value is kept aside unchanged`);

    // The next save writes what was read, and the copy stays.
    await app.reload();
    stored = await app.storage();
    assert.deepEqual(storedQuantities(stored), want, `${label}: saved again readable`);
    assert.deepEqual(asideKeys(stored), [`${LIST}.unreadable`], `${label}: one copy`);
    assert.ok(stored[`${LIST}.unreadable`] === raw, `${label}: the copy is untouched`);
    assert.deepEqual(await boardQuantities(app), want);
    app.assertNoErrors();
    await app.close();
  }
});

test('stopping tracking on full storage is stored, with no false alarm', async (t) => {
  const copies = ['VayudaTurquoiseSliver', 'TeachingsOfBallad', 'CallaLily', 'Cecilia'].map((n) => tracked(n));
  const app = await openApp(t, { storage: storedBoard(copies) });
  await fillStorage(app.page);
  const before = (await app.record()).notices.length;
  await app.page.locator(`[data-name="panel(Clone)"]:has([data-name="MaterialName"]:text-is("${copies[1].materialName}")) [data-name="Open"]`).tap();
  await app.frames(2);
  await app.page.locator('[data-name="PanelEditMenu"] [data-name="Delete"]').first().tap();
  await app.frames(2);
  const stored = await app.storage();
  assert.deepEqual(Object.keys(storedQuantities(stored)), [copies[0], copies[2], copies[3]].map((m) => m.materialName), 'the shorter list is stored');
  assert.deepEqual((await app.record()).notices.slice(before), [], 'no "not saved" notice');
  assert.ok(!stored.panelListSave || JSON.parse(stored.panelListSave.slice(2)).every((n) => typeof n === 'string'), 'the panel list holds names only');
  app.assertNoErrors();
});

// ---- storage that keeps nothing ----

test('storage that is blocked, throws, is absent or has no room: the app works and says lastingly that nothing is kept', async (t) => {
  const cases = [
    ['blocked', () => {
      const blocked = () => {
        throw new DOMException('The operation is insecure.', 'SecurityError');
      };
      Object.defineProperty(window, 'localStorage', { configurable: true, get: blocked });
      Object.defineProperty(window, 'indexedDB', { configurable: true, get: blocked });
    }],
    ['every call throws', () => {
      for (const f of ['getItem', 'setItem', 'removeItem', 'key', 'clear'])
        Storage.prototype[f] = () => {
          throw new DOMException('failed', 'UnknownError');
        };
    }],
    ['absent', () => Object.defineProperty(window, 'localStorage', { configurable: true, value: undefined })],
    ['no room at all', () => {
      localStorage.clear();
      Storage.prototype.setItem = () => {
        throw new DOMException('full', 'QuotaExceededError');
      };
    }],
  ];
  for (const [label, init] of cases) {
    const app = await openApp(t, { init });
    const banner = app.page.locator('.fp-banner');
    assert.ok(await banner.isVisible(), `${label}: the banner shows`);
    assert.match(await banner.textContent(), /does not let Farm Planner store anything on this device/, label);
    // The app works: the notice closes and the hub opens.
    await app.tap('CloseUpdate');
    await app.tap('AddButton');
    assert.ok(await app.shown('PlanCharacter'), `${label}: the hub opens`);
    await app.back();
    assert.ok(await app.shown('DefaultMenu'), `${label}: back on the board`);
    await app.wait(0.5);
    assert.ok(await banner.isVisible(), `${label}: the banner stays`);
    const { notices } = await app.record();
    assert.ok(!notices.some((n) => /as soon as there is room/.test(n)), `${label}: no promise of a later save: ${notices}`);
    app.assertNoErrors();
    await app.close();
  }
});

// ---- markup in stored names ----

test('markup characters in stored names and sources are shown as text', async (t) => {
  const name = '<img src=x onerror="window.fpInjected=1">';
  const source = '<b>bold</b> & <script>window.fpInjected=2</script>';
  const hostile = { ...tracked('CallaLily', { have: 1, need: 2 }), objectName: name, materialName: name, source };
  const app = await openApp(t, { storage: storedBoard([hostile]) });
  const panel = app.page.locator('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]');
  assert.equal(await panel.locator(byName('MaterialName')).textContent(), name);
  assert.equal(await panel.locator(byName('Source')).textContent(), source);
  assert.match(await panel.locator(byName('Open')).getAttribute('aria-label'), /<img src=x/, 'named with the text as it is');

  await panel.locator(byName('Open')).tap();
  await app.frames(2);
  assert.ok(await app.shown('PanelEditMenu'));
  const shownAsText = await app.page.evaluate(
    (name) => [...document.querySelectorAll('#app [data-name="PanelEditMenu"] *')].some((el) => [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.data === name)),
    name,
  );
  assert.ok(shownAsText, 'the edit view shows the name as text');
  const parsed = await app.page.evaluate(() => ({
    elements: document.querySelectorAll('#app img:not([data-name]), #app b, #app script').length,
    injected: window.fpInjected ?? null,
  }));
  assert.deepEqual(parsed, { elements: 0, injected: null }, 'nothing was parsed as markup');
  app.assertNoErrors();
});

// ---- addresses that are not https ----

// Serves the site's data package with one setting's address replaced by another of the same length.
async function withAddress(app, setting, address) {
  const configured = settings[setting];
  const padded = address.padEnd(configured.length, 'x');
  assert.equal(padded.length, configured.length);
  await app.context.route('**/farm_planner.data', async (route) => {
    const response = await route.fetch();
    const body = await response.body();
    const at = body.indexOf(Buffer.from(JSON.stringify(configured)));
    assert.ok(at >= 0, 'the package holds the setting');
    Buffer.from(JSON.stringify(padded)).copy(body, at);
    await route.fulfill({ response, body });
  });
  return padded;
}

test('a configured address that is not https opens nothing', async (t) => {
  for (const address of ['http://example.com/farm-planner/', 'javascript:window.fpOpened=1//', 'file:///etc/passwd#']) {
    // A batch made before: however far the first start gets before the reload (a
    // run that saves an empty board makes the next start count a first batch),
    // the reload shows no tutorial over the controls.
    const app = await openApp(t, { storage: { ...dismissed, nbPanelCreatedKey: 'i:1' }, wait: false });
    const padded = await withAddress(app, 'privacyPolicyUrl', address);
    await app.page.reload();
    await app.ready();
    let tabs = 0;
    app.context.on('page', () => tabs++);
    await app.tap('DisclaimerButton');
    await app.waitShown('PrivacyButton');
    await app.tap('PrivacyButton');
    await app.wait(0.3);
    const { opened, log } = await app.record();
    assert.deepEqual(opened, [], address);
    assert.equal(tabs, 0, `${address}: no tab`);
    assert.ok(log.some((l) => l.includes('not an https address') && l.includes(padded)), `${address}: logged`);
    assert.equal(await app.page.evaluate(() => window.fpOpened ?? null), null);
    assert.ok(await app.shown('DisclaimerMenu'), 'the app stays where it was');
    app.assertNoErrors();
    await app.close();
  }
});

// ---- the Content-Security-Policy ----

// Records every policy violation of the page, from its first script on.
const watchViolations = () => {
  window.fpViolations = [];
  document.addEventListener('securitypolicyviolation', (e) =>
    window.fpViolations.push({ directive: e.effectiveDirective, blocked: e.blockedURI, sample: e.sample }),
  );
};

test('the page sets a Content-Security-Policy that allows the app and nothing else', async (t) => {
  const app = await openApp(t, {
    storage: storedBoard([tracked('TeachingsOfBallad', { portrait: 'character/Venti' }), tracked('SlimeSecretions')]),
    init: watchViolations,
  });
  const policy = await app.page.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content ?? '');
  const directives = Object.fromEntries(policy.split(';').map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v.join(' ')]));
  assert.equal(directives['default-src'], "'none'");
  assert.equal(directives['script-src'], "'self' 'wasm-unsafe-eval'");
  assert.equal(directives['object-src'], "'none'");
  assert.equal(directives['base-uri'], "'none'");
  assert.ok(!/'unsafe-inline'|'unsafe-eval'|\*|https?:|data:|blob:/.test(policy), `nothing beyond the site itself: ${policy}`);

  // A walk through the app: board, hub, the three catalogues, the edit screen, about, sounds, export, a toast.
  await app.tap('AddButton');
  await app.page.waitForFunction(() => window.fpHost.audioState() === 'running');
  for (const [choice, menu] of [
    ['PlanCharacter', 'CharacterSelectionMenu'],
    ['PlanWeapon', 'WeaponSelectionMenu'],
    ['PickMaterials', 'MaterialMenu'],
  ]) {
    await app.tap(choice);
    await app.waitShown(menu);
    await app.page.locator(`${byName(menu)} .pick-card img`).first().waitFor();
    await app.back();
    await app.waitShown('SelectionMenu');
  }
  await app.back();
  await app.locator('Open').first().tap();
  await app.waitShown('PanelEditMenu');
  await app.back();
  await app.waitShown('DefaultMenu');
  await app.tap('DisclaimerButton');
  await app.waitShown('ExportButton');
  await Promise.all([app.page.waitForEvent('download'), app.tap('ExportButton')]);
  await app.back();
  await app.page.evaluate(() => navigator.serviceWorker.ready);
  const { sounds } = await app.record();
  assert.ok(sounds.length > 0, 'sounds were asked for');
  await app.page.evaluate((u) => fetch(u).then((r) => r.arrayBuffer()), sounds[0].url);
  await app.wait(0.5);
  assert.deepEqual(await app.page.evaluate(() => window.fpViolations), [], 'the app breaks no rule of its policy');
  app.assertNoErrors();

  // Anything else is refused.
  const attempts = await app.page.evaluate(async () => {
    window.fpViolations = [];
    const other = 'http://localhost:9/x.js';
    const inline = document.createElement('script');
    inline.textContent = 'window.fpRan = "inline"';
    document.body.append(inline);
    const outside = document.createElement('script');
    outside.src = other;
    document.body.append(outside);
    const handler = document.createElement('div');
    handler.innerHTML = '<img src="data/pictures/ui/star.svg#x" onload="window.fpRan = \'handler\'">';
    document.body.append(handler);
    const style = document.createElement('style');
    style.textContent = 'body { display: none }';
    document.head.append(style);
    const fetched = await fetch('http://localhost:9/data').then(() => 'fetched', () => 'refused');
    await new Promise((r) => setTimeout(r, 300));
    return { ran: window.fpRan ?? null, fetched, shown: getComputedStyle(document.body).display !== 'none', violations: window.fpViolations };
  });
  assert.equal(attempts.ran, null, 'no injected script ran');
  assert.equal(attempts.fetched, 'refused');
  assert.ok(attempts.shown, 'an injected stylesheet is ignored');
  const refused = attempts.violations.map((v) => v.directive).sort();
  assert.deepEqual(refused, ['connect-src', 'script-src-attr', 'script-src-elem', 'script-src-elem', 'style-src-elem']);
});
