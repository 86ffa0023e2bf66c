// Bringing an account in through the browser: an exchange file of 300 counts
// and 40 characters (made here from the shipped tables) chosen in the import
// sheet's real file chooser, its summary, accepted, the counts on the
// inventory screen, Undo, a small file pasted, and a file that is not JSON
// refused with its message and no stored value changed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byName, docsScreen, openApp, PHONES } from './helper.mjs';
import { material, quiet } from './board-fixtures.mjs';
import { accountFile, chooseFile, materialKeys, tag } from './exchange-files.mjs';

// 300 counts (the k-th is k + 1) and 40 characters at level 20, phase 1.
const bigFile = () => accountFile();

const ROWS = `${byName('InventoryList')} > ${byName('InventoryRow(Clone)')}`;
const inSheet = (app, n) => app.page.locator(`${byName('ImportSheet')} ${byName(n)}`);

const inAbout = (app, n) => app.page.locator(`${byName('DisclaimerMenu')} ${byName(n)}`);
const inInventory = (app, n) => app.page.locator(`${byName('InventoryMenu')} ${byName(n)}`);

async function openSheet(app) {
  await app.tap('DisclaimerButton');
  await inAbout(app, 'BringInButton').tap();
  await app.waitShown('ImportSheet');
}

const message = (app) => inSheet(app, 'Message').textContent();

test('an account file chosen, summarised, taken in, seen on the inventory screen and undone; a pasted file', async (t) => {
  const app = await openApp(t, { storage: quiet });
  const before = await app.storage();
  await openSheet(app);
  await chooseFile(app, 'account.json', JSON.stringify(bigFile()));
  await inSheet(app, 'Choices').waitFor();
  assert.match(await message(app), /^This file holds 300 material counts \(300 differ from yours\), 40 characters \(40 new\)/);
  assert.deepEqual(await app.storage(), before, 'the summary changes nothing');

  await inSheet(app, 'ReplaceMine').tap();
  await inSheet(app, 'UndoImport').waitFor();
  assert.match(await message(app), /^Brought in: 300 counts, 40 characters changed\./);
  const stored = await app.storage();
  assert.equal(Object.keys(JSON.parse(stored.planInventory.slice(2)).have).length, 300);
  assert.equal(JSON.parse(stored.roster.slice(2)).characters.length, 40);
  assert.ok(stored.importUndo);

  // The counts on the inventory screen: every row the player owns, with the file's count.
  await inSheet(app, 'CloseDone').tap();
  await app.tap('CloseDisclaimer');
  await app.tap('AddButton');
  await app.tap('OpenInventory');
  await app.waitShown('InventoryMenu');
  await app.frames(10);
  const expected = new Map(materialKeys.slice(0, 300).map(([, key], k) => [material(key).materialName, String(k + 1)]));
  const rows = app.page.locator(ROWS);
  const missing = () => rows.locator(byName('Name')).allTextContents().then((shown) => [...expected.keys()].filter((n) => !shown.includes(n)));
  for (let tries = 0; tries < 50 && (await missing()).length; tries++) await app.frames(5);
  assert.deepEqual(await missing(), [], 'a row for each count of the file');
  const names = await rows.locator(byName('Name')).allTextContents();
  const owned = names.map((name, k) => [name, k]).filter(([name]) => expected.has(name));
  assert.equal(owned.length, 300, 'a row for each count of the file');
  for (const [name, k] of [0, 1, 57, 150, 299].map((n) => owned[n]))
    assert.equal(await rows.nth(k).locator(byName('Field')).inputValue(), expected.get(name), name);

  // Undo from the sheet opened on the inventory screen: everything as it was.
  await inInventory(app, 'BringInButton').tap();
  await inSheet(app, 'UndoImport').waitFor();
  await inSheet(app, 'UndoImport').tap();
  await app.page.waitForFunction(() => /^Undone/.test(document.querySelector('[data-name="ImportSheet"] [data-name="Message"]').textContent));
  assert.equal((await app.storage()).importUndo, undefined, 'the undo point goes');
  const undone = await app.storage();
  assert.deepEqual(JSON.parse(undone.planInventory.slice(2)).have, {});
  assert.deepEqual(JSON.parse(undone.roster.slice(2)).characters, []);

  // A small file pasted, only what is missing added.
  await inSheet(app, 'CloseDone').tap();
  await inInventory(app, 'BringInButton').tap();
  const [file, key] = materialKeys[3];
  await inSheet(app, 'Paste').fill(JSON.stringify({ format: tag, version: 1, materials: { [file]: 42 } }));
  await inSheet(app, 'ReadPasted').tap();
  await inSheet(app, 'Choices').waitFor();
  assert.match(await message(app), /^This file holds 1 material count/);
  await inSheet(app, 'AddMissing').tap();
  await inSheet(app, 'UndoImport').waitFor();
  assert.deepEqual(JSON.parse((await app.storage()).planInventory.slice(2)).have, { [key]: 42 });
  app.assertNoErrors();
});

test('a file that is not JSON shows its message and changes no stored value', async (t) => {
  const app = await openApp(t, { storage: quiet });
  await openSheet(app);
  const before = await app.storage();
  await chooseFile(app, 'notes.json', 'these are not counts');
  await app.page.waitForFunction(() => /not JSON/.test(document.querySelector('[data-name="ImportSheet"] [data-name="Message"]').textContent));
  assert.match(await message(app), /^This file is not JSON .*Nothing was changed\.$/);
  assert.equal(await inSheet(app, 'Choices').isVisible(), false);
  await app.frames(5);
  assert.deepEqual(await app.storage(), before);
  app.assertNoErrors();
});

test('screenshots of the import summary', async (t) => {
  for (const size of PHONES) {
    const app = await openApp(t, { storage: quiet, viewport: size });
    await openSheet(app);
    const file = bigFile();
    file.characters.push({ key: 'Traveler', level: 40, ascension: 1, constellation: 0, talent: { auto: 1, skill: 1, burst: 1 } });
    file.materials.NotAThing = 3;
    await chooseFile(app, 'account.json', JSON.stringify(file));
    await inSheet(app, 'Choices').waitFor();
    await app.page.waitForTimeout(200);
    await app.screenshot(docsScreen(`import-summary-${size.width}.png`));
    // Nothing is cut or overlapping: the card and its controls fit the width.
    const overflow = await app.page.evaluate(() => {
      const card = document.querySelector('[data-name="ImportSheet"] [data-name="Card"]');
      const out = [];
      for (const el of card.querySelectorAll('*')) {
        if (!el.offsetParent) continue;
        const r = el.getBoundingClientRect();
        if (r.right > window.innerWidth + 0.5 || el.scrollWidth > el.clientWidth + 1) out.push(el.getAttribute('data-name'));
      }
      return out;
    });
    assert.deepEqual(overflow, [], `at ${size.width}`);
    await app.close();
  }
});

test('a file dropped on the page opens the import sheet with its summary', async (t) => {
  const app = await openApp(t, { storage: quiet });
  const before = await app.storage();
  const text = JSON.stringify(accountFile({ counts: 5, characters: 2 }));
  await app.page.evaluate((text) => {
    const data = new DataTransfer();
    data.items.add(new File([text], 'account.json', { type: 'application/json' }));
    const at = document.getElementById('app');
    for (const type of ['dragenter', 'dragover']) at.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
    if (!document.body.classList.contains('fp-drop-file')) throw new Error('the page does not show that a file may be dropped');
    at.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, text);
  await inSheet(app, 'Choices').waitFor();
  assert.match(await message(app), /^This file holds 5 material counts \(5 differ from yours\), 2 characters \(2 new\)/);
  assert.equal(await app.page.evaluate(() => document.body.classList.contains('fp-drop-file')), false);
  assert.deepEqual(await app.storage(), before, 'the summary changes nothing');
  await inSheet(app, 'ReplaceMine').tap();
  await inSheet(app, 'UndoImport').waitFor();
  assert.equal(JSON.parse((await app.storage()).roster.slice(2)).characters.length, 2);
  app.assertNoErrors();
});
