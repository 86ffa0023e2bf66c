// The inventory screen in the browser: reached from the hub and from the
// board's header (back returns there), counts typed down the list with Enter
// moving to the next row, the board's goal panels following them, and + held
// down repeating while a short press counts one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byName, openApp } from './helper.mjs';
import { quiet, storedPlan } from './board-fixtures.mjs';

const character = (id, subject) => ({
  id, kind: 'character', subject, level: 1, phase: 0, targetLevel: 90, targetPhase: 6,
  talents: [1, 1, 1], targetTalents: [10, 10, 10], portrait: `character/${subject}`, skipped: [],
});
const weapon = (id, subject) => ({
  id, kind: 'weapon', subject, level: 1, phase: 0, targetLevel: 90, targetPhase: 6, portrait: `weapon/${subject}`, skipped: [],
});
const goals = { ...quiet, ...storedPlan([character(1, 'Amber'), character(2, 'HuTao'), character(3, 'Xiao'), weapon(4, 'AmosBow')]) };

const ROWS = `${byName('InventoryList')} > ${byName('InventoryRow(Clone)')}`;
const number = (s) => Number(s.replace(/,/g, ''));

async function openFromHub(app) {
  await app.tap('AddButton');
  await app.tap('OpenInventory');
  await app.waitShown('InventoryMenu');
}

test('the inventory opens from the hub and from the board header, and back returns there', async (t) => {
  const app = await openApp(t, { storage: goals });
  await openFromHub(app);
  assert.equal(await app.page.locator(byName('Needed')).getAttribute('aria-pressed'), 'true');
  assert.ok((await app.page.locator(ROWS).count()) > 10);
  await app.tap('BackButton', { index: await visibleBack(app) });
  await app.waitShown('SelectionMenu');
  await app.tap('OpenInventory');
  await app.waitShown('InventoryMenu');
  await app.back();
  await app.waitShown('SelectionMenu');
  await app.back();
  await app.waitShown('DefaultMenu');

  await app.tap('InventoryChip');
  await app.waitShown('InventoryMenu');
  await app.backGesture();
  await app.waitShown('DefaultMenu');
  assert.equal(await app.shown('AddButton'), true);
  app.assertNoErrors();
});

// The index of the back button the player sees.
async function visibleBack(app) {
  const all = app.page.locator(byName('BackButton'));
  for (let k = 0; k < (await all.count()); k++) if (await all.nth(k).isVisible()) return k;
  throw new Error('no back button shown');
}

test('thirty counts typed down the list with Enter reach every goal panel on the board', async (t) => {
  const app = await openApp(t, { storage: goals });
  await openFromHub(app);
  const rows = app.page.locator(ROWS);
  // The rows after the first screenful come over the next frames.
  await app.page.waitForFunction((sel) => document.querySelectorAll(sel).length > 35, ROWS, { timeout: 5000 });

  // Mora and the EXP items come first; the materials after them have goal panels.
  const names = await rows.locator(byName('Name')).allTextContents();
  const first = names.findIndex((n) => !/^(Mora|Hero's Wit|Adventurer's Experience|Wanderer's Advice|(Fine |Mystic )?Enhancement Ore)$/.test(n));
  assert.equal(first, 7, `mora and six EXP items lead (the goals hold a weapon): ${names.slice(0, 8)}`);
  // What to type: at most what the goals need, so that nothing is crafted up.
  const typed = [];
  for (let k = first; k < first + 30; k++) {
    const row = rows.nth(k);
    const missing = await row.locator(byName('StillMissing')).textContent();
    assert.match(missing, /^[\d,]+ missing$/, `row ${k}: ${await row.locator(byName('Name')).textContent()}`);
    const need = number(missing.match(/^([\d,]+) missing$/)[1]);
    typed.push({ name: await row.locator(byName('Name')).textContent(), count: Math.min(need, k - first + 2) });
  }
  await rows.nth(first).locator(byName('Field')).tap();
  for (let k = 0; k < 30; k++) {
    const field = rows.nth(first + k).locator(byName('Field'));
    assert.equal(await field.evaluate((el) => el === document.activeElement), true, `row ${k} has the focus`);
    assert.equal(await field.getAttribute('enterkeyhint'), 'next');
    assert.equal(await field.getAttribute('inputmode'), 'numeric');
    await field.evaluate((el) => el.select());
    await app.page.keyboard.type(String(typed[k].count));
    await app.page.keyboard.press('Enter');
  }
  assert.equal(await rows.nth(first + 30).locator(byName('Field')).evaluate((el) => el === document.activeElement), true);
  await app.frames(3);
  for (let k = 0; k < 30; k++) assert.equal(await rows.nth(first + k).locator(byName('Field')).inputValue(), String(typed[k].count));

  await app.back();
  await app.back();
  await app.waitShown('DefaultMenu');
  await app.frames(3);
  const panels = app.page.locator(`${byName('VerticalLayout')} ${byName('GoalPanel(Clone)')}`);
  for (const { name, count } of typed) {
    const shown = await panels
      .filter({ has: app.page.locator(`${byName('MaterialName')}:text-is(${JSON.stringify(name)})`) })
      .locator(byName('QuantityText'))
      .allTextContents();
    assert.ok(shown.length > 0, `${name} has a goal panel`);
    // What the panels give the goals of the one count adds up to it.
    const got = shown.reduce((sum, s) => sum + number(s.match(/([\d,]+)\s*\/\s*[\d,]+/)[1]), 0);
    assert.equal(got, count, `${name}: ${shown.join(' | ')}`);
  }
  app.assertNoErrors();
});

test('+ held down raises a count by more than one, a short press by exactly one', async (t) => {
  const app = await openApp(t, { storage: goals, hasTouch: false, isMobile: false });
  await openFromHub(app);
  const row = app.page.locator(ROWS).first();
  const field = row.locator(byName('Field'));
  const plus = row.locator(byName('Plus'));
  const value = async () => Number(await field.inputValue());
  assert.equal(await plus.getAttribute('data-repeat'), '');

  await plus.click();
  await app.frames(2);
  assert.equal(await value(), 1, 'a short press is one tap');

  const box = await plus.boundingBox();
  await app.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await app.page.mouse.down();
  await app.page.waitForTimeout(1600);
  // Sliding off the button stops the repeats; releasing back on it adds nothing.
  await app.page.mouse.move(box.x - 40, box.y + box.height / 2);
  await app.frames(2);
  const held = await value();
  assert.ok(held > 5, `held for 1.6 s: ${held}`);
  await app.page.waitForTimeout(300);
  await app.frames(2);
  assert.equal(await value(), held, 'no repeat after leaving the button');
  await app.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await app.page.mouse.up();
  await app.frames(3);
  assert.equal(await value(), held, 'the release after repeats is no extra tap');

  await plus.click();
  await app.frames(2);
  assert.equal(await value(), held + 1, 'the next short press counts again');
  app.assertNoErrors();
});
