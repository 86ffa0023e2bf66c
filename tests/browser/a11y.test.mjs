// Comfortable with a thumb, a keyboard and a screen reader: control sizes on a
// 360-wide phone, names in the accessibility tree, the selection mark
// announced, keyboard-only planning, and legible text in both system themes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { byName, openApp } from './helper.mjs';
import { dismissed, storedBoard, tracked } from './board-fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const catalogue = JSON.parse(readFileSync(path.resolve(here, '../../data/catalogue/catalogue.json'), 'utf8'));
const SMALL_PHONE = { width: 360, height: 640 };
const board = storedBoard([tracked('SlimeSecretions', { have: 1, need: 4 }), tracked('TeachingsOfFreedom')]);

// The screens a player meets, each left open for `check`, on a fresh app.
async function eachScreen(t, check, options = {}) {
  const app = await openApp(t, { storage: board, viewport: SMALL_PHONE, ...options });
  await check(app, 'board');
  await app.tap('AddButton');
  await app.waitShown('SelectionMenu');
  await check(app, 'hub');
  const lists = [
    ['PickMaterials', 'MaterialLayout', catalogue.materials.length],
    ['PlanCharacter', 'CharacterLayoutSelection', catalogue.characters.length],
  ];
  for (const [choice, list, n] of lists) {
    await app.tap(choice);
    await app.waitCards(list, n);
    await app.frames(2);
    await check(app, list);
    await app.back();
    await app.waitShown('SelectionMenu');
  }
  await app.back();
  await app.waitShown('DefaultMenu');
  await app.locator('Open').first().tap();
  await app.waitShown('PanelEditMenu');
  await app.frames(2);
  await check(app, 'edit screen');
  return app;
}

test('no control on screen is smaller than 44×44 on a 360-wide phone', async (t) => {
  const small = [];
  await eachScreen(t, async (app, screen) => {
    const found = await app.page.evaluate(() =>
      [...document.querySelectorAll('#app button, #app input, #app select')]
        .filter((el) => el.checkVisibility({ visibilityProperty: true }) && !el.closest('[hidden]'))
        .map((el) => ({ el, r: el.getBoundingClientRect() }))
        .filter(({ r }) => r.bottom > 0 && r.top < innerHeight && r.right > 0 && r.left < innerWidth)
        .filter(({ r }) => r.width < 43.5 || r.height < 43.5)
        .map(({ el, r }) => `${el.dataset.name} ${Math.round(r.width)}×${Math.round(r.height)}`),
    );
    small.push(...found.map((f) => `${screen}: ${f}`));
    const wide = await app.page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(wide <= 360, `${screen} fits the width`);
  });
  assert.deepEqual(small, []);
});

// The page's accessibility tree as Chromium computes it.
async function axTree(app) {
  const cdp = await app.context.newCDPSession(app.page);
  await cdp.send('Accessibility.enable');
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.filter((n) => !n.ignored);
}

const NAMED_ROLES = new Set(['button', 'textbox', 'combobox', 'spinbutton', 'image', 'img', 'link', 'checkbox', 'switch', 'slider', 'progressbar']);

test('every control and picture has a name a screen reader can read', async (t) => {
  const missing = [];
  let controls = 0;
  await eachScreen(t, async (app, screen) => {
    for (const n of await axTree(app)) {
      const role = n.role?.value;
      if (!NAMED_ROLES.has(role)) continue;
      controls++;
      const name = (n.name?.value ?? '').trim();
      if (!/[\p{L}\p{N}]/u.test(name)) missing.push(`${screen}: ${role} "${name}"`);
    }
  });
  assert.ok(controls > 50, 'the screens were walked');
  assert.deepEqual(missing, []);
});

test('a picked card is announced as pressed and the mark follows the pick', async (t) => {
  const app = await openApp(t, { storage: { ...dismissed, nbPanelCreatedKey: 'i:1' } });
  await app.tap('AddButton');
  await app.tap('PickMaterials');
  await app.waitCards('MaterialLayout', catalogue.materials.length);
  const [a, b] = ['Slime Condensate', 'Damaged Mask'];
  const card = (name) => app.card('MaterialLayout', name);
  const pressed = async (name) => card(name).getAttribute('aria-pressed');
  assert.equal(await pressed(a), 'false');
  for (const name of [a, b]) {
    await card(name).scrollIntoViewIfNeeded();
    await card(name).tap();
    await app.frames(2);
  }
  assert.deepEqual([await pressed(a), await pressed(b)], ['true', 'true']);
  await card(a).tap();
  await app.frames(2);
  assert.deepEqual([await pressed(a), await pressed(b)], ['false', 'true'], 'a second tap unpicks');
  const nodes = await axTree(app);
  const announced = nodes.filter((n) => n.role?.value === 'button' && n.properties?.some((p) => p.name === 'pressed' && p.value.value === 'true'));
  assert.deepEqual(announced.map((n) => n.name.value.trim()).filter((s) => s.includes(a) || s.includes(b)).length, 1);
  // Its name says each thing once, the picked mark left to the pressed state.
  const said = announced.find((n) => n.name.value.includes(b)).name.value;
  assert.match(said, new RegExp(`^${b}, `));
  assert.equal(said.split(b).length, 2, said);
  assert.doesNotMatch(said, /check/i);
});

// Presses Tab until the named object has the focus.
async function tabTo(app, name, limit = 400) {
  for (let i = 0; i < limit; i++) {
    await app.page.keyboard.press('Tab');
    if (await app.page.evaluate((n) => document.activeElement?.dataset.name === n, name)) return;
  }
  assert.fail(`Tab never reaches ${name}`);
}

test('keyboard only: a material tracked with Tab, Enter and Space, the focus always visible', async (t) => {
  const app = await openApp(t, { storage: { ...dismissed, nbPanelCreatedKey: 'i:1' }, hasTouch: false, isMobile: false });
  const outline = () => app.page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  await tabTo(app, 'AddButton');
  assert.notEqual(await outline(), 'none', 'the focused control shows it');
  await app.page.keyboard.press('Enter');
  await app.frames(2);
  await app.waitShown('SelectionMenu');
  await tabTo(app, 'PickMaterials');
  await app.page.keyboard.press('Space');
  await app.frames(2);
  await app.waitCards('MaterialLayout', catalogue.materials.length);
  // The search box comes before the list: typing narrows it to a few cards.
  await tabTo(app, 'Search');
  await app.page.keyboard.type('guide to');
  await app.frames(2);

  // The first two cards shown, each focused with Tab and picked with Enter.
  const cards = app.page.locator(`${byName('MaterialLayout')} > .pick-card:visible`);
  const names = [];
  for (let k = 0; k < 2; k++) {
    await tabTo(app, 'MaterialCard(Clone)');
    names.push((await app.page.evaluate(() => document.activeElement.querySelector('[data-name="Name"]').textContent)).trim());
    await app.page.keyboard.press(k ? 'Space' : 'Enter');
    await app.frames(2);
    assert.equal(await cards.nth(k).getAttribute('aria-pressed'), 'true');
  }
  assert.deepEqual(names, (await cards.locator(byName('Name')).allTextContents()).slice(0, 2).map((s) => s.trim()), 'in the order shown');
  await tabTo(app, 'allSelected');
  await app.page.keyboard.press('Enter');
  await app.frames(2);
  await app.waitShown('DefaultMenu');
  const panels = await app.page.locator(`${byName('VerticalLayout')} > .fp-chunk > ${byName('panel(Clone)')} ${byName('MaterialName')}`).allTextContents();
  assert.deepEqual([...panels].sort(), [...names].sort());
  app.assertNoErrors();
});

// WCAG contrast of two computed colours.
function contrast(a, b) {
  const lum = (c) => {
    const [r, g, b] = c.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const s = Number(v) / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

test('text stays legible in the light and the dark system theme', async (t) => {
  const app = await openApp(t, { storage: board });
  for (const colorScheme of ['light', 'dark']) {
    await app.page.emulateMedia({ colorScheme });
    await app.frames(2);
    const pairs = await app.page.evaluate(() => {
      const bg = (el) => {
        for (; el; el = el.parentElement) {
          const c = getComputedStyle(el).backgroundColor;
          if (c && !/rgba?\(0, 0, 0, 0\)|transparent/.test(c) && !/\/ 0\)$/.test(c)) return c;
        }
        return getComputedStyle(document.body).backgroundColor;
      };
      const sample = ['MaterialName', 'DisclaimerButton', 'JumpBoss', 'Quantity'];
      return sample
        .map((n) => document.querySelector(`[data-name="${n}"]`))
        .filter(Boolean)
        .map((el) => ({ name: el.dataset.name, fg: getComputedStyle(el).color, bg: bg(el) }));
    });
    assert.ok(pairs.length >= 3, 'texts found');
    for (const { name, fg, bg } of pairs) {
      assert.ok(contrast(fg, bg) >= 4.5, `${colorScheme}: ${name} ${fg} on ${bg}`);
    }
  }
});
