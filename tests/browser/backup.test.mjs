// The backup of the whole plan in the browser: the About sheet's control
// downloads it, the restore control takes it back through the file picker,
// asks first, and a fresh run shows the restored board; a damaged file is
// refused with a message and changes nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openApp } from './helper.mjs';
import { material, quiet, storedBoard, tracked } from './board-fixtures.mjs';

const name = (key) => material(key).materialName;

// The board's panels as "name have / need", in board order.
function panels(app) {
  return app.page.evaluate(() =>
    [...document.querySelectorAll('[data-name="VerticalLayout"] > .fp-chunk > [data-name="panel(Clone)"]')]
      .filter((el) => !el.hidden)
      .map((el) => {
        const text = (n) => el.querySelector(`[data-name="${n}"]`).textContent;
        return `${text('MaterialName')} ${text('QuantityText')}`;
      }),
  );
}

const inRestore = (app, n) => app.page.locator(`[data-name="RestoreConfirm"] [data-name="${n}"]`);

// Opens the About sheet and picks files in the restore control's file picker.
async function restoreFrom(app, files) {
  await app.tap('DisclaimerButton');
  await app.waitShown('RestoreButton');
  const [chooser] = await Promise.all([app.page.waitForEvent('filechooser'), app.tap('RestoreButton')]);
  assert.equal(chooser.isMultiple(), false);
  await chooser.setFiles(files);
}

test('a backup downloads, and a fresh browser restores it after asking', async (t) => {
  const board = [tracked('VayudaTurquoiseSliver', { have: 5, need: 9 }), tracked('TeachingsOfBallad', { have: 2, need: 6 })];
  const from = await openApp(t, { storage: storedBoard(board, { SoundSwitch: 'b:1' }), date: '2026-12-24T10:00:00' });
  const expected = await panels(from);
  assert.equal(expected.length, 2);
  await from.tap('DisclaimerButton');
  await from.waitShown('BackupButton');
  const [download] = await Promise.all([from.page.waitForEvent('download'), from.tap('BackupButton')]);
  assert.equal(download.suggestedFilename(), 'farm-planner-backup-2026-12-24.json');
  assert.ok((await from.record()).notices.includes('Your plan is backed up in farm-planner-backup-2026-12-24.json.'), 'the player is told');
  const dir = mkdtempSync(path.join(os.tmpdir(), 'fp-backup-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const file = path.join(dir, download.suggestedFilename());
  await download.saveAs(file);
  const saved = JSON.parse(readFileSync(file, 'utf8'));
  const stored = await from.storage();
  assert.equal(saved.format, 'farm-planner-backup');
  assert.equal(saved.version, 1);
  assert.equal(saved.exported, new Date('2026-12-24T10:00:00').toISOString().replace(/\.\d+Z$/, 'Z'));
  // The tracked list as the app writes it (the stored one came from the fixture).
  const list = (tagged) => JSON.parse(tagged.slice(2));
  assert.deepEqual(list(saved.values.materialListSave), list(stored.materialListSave));
  for (const key of ['planInventory', 'SoundSwitch', 'nbTimeOpened']) assert.equal(saved.values[key], stored[key], key);
  from.assertNoErrors();

  // Another browser, with a board of its own.
  const to = await openApp(t, {
    storage: { ...storedBoard([tracked('CallaLily', { have: 1, need: 3 })]), 'otherSite.theme': 'dark' },
    date: '2026-12-26T10:00:00',
  });
  const before = await to.storage();
  await restoreFrom(to, file);
  await inRestore(to, 'Body').waitFor();
  assert.equal(
    await inRestore(to, 'Body').textContent(),
    'Replace your plan (1 tracked material, 0 goals, 1 count) with the backup from 2026\u201112\u201124 (2 tracked materials, 0 goals, 2 counts)?',
  );
  assert.deepEqual(await to.storage(), before, 'nothing is written before the player confirms');
  await to.screenshot('/tmp/backup-confirm-390.png');

  const runs = (await to.record()).runs;
  await inRestore(to, 'Confirm').tap();
  await to.page.waitForFunction((n) => window.fpHost.runs > n, runs);
  await to.frames(3);
  assert.deepEqual(await panels(to), expected);
  const after = await to.storage();
  assert.equal(after.materialListSave, saved.values.materialListSave);
  assert.equal(after.SoundSwitch, 'b:1');
  assert.equal(after['otherSite.theme'], 'dark', "another page's value stays");
  assert.equal(await to.shown('RestoreConfirm'), false);
  to.assertNoErrors();
});

test('a damaged backup is refused with a message and the board stays', async (t) => {
  const app = await openApp(t, { storage: storedBoard([tracked('CallaLily', { have: 1, need: 3 })]) });
  const board = await panels(app);
  const before = await app.storage();
  const whole = JSON.stringify({ format: 'farm-planner-backup', version: 1, exported: '2026-12-24T09:00:00Z', values: quiet });
  await restoreFrom(app, {
    name: 'farm-planner-backup-2026-12-24.json',
    mimeType: 'application/json',
    buffer: Buffer.from(whole.slice(0, whole.length - 20)),
  });
  const toast = app.page.locator('.fp-toast');
  await toast.waitFor();
  assert.match(await toast.textContent(), /cut short.*Nothing was changed\./);
  assert.equal(await app.shown('RestoreConfirm'), false);
  await app.tap('CloseDisclaimer');
  assert.deepEqual(await panels(app), board);
  assert.deepEqual(await app.storage(), before);
  app.assertNoErrors();
});
