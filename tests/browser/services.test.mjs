// The browser services behind the platform interfaces: audio, links, the
// home folder and full storage.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './helper.mjs';

const noNotices = { versionkaldrun14: 'f:1.5', Code2: 'f:1.5' };

test('audio stays silent until the first tap, then plays the served clips', async (t) => {
  const app = await openApp(t, { storage: noNotices });
  assert.equal((await app.record()).audio, 'locked', 'no audio before a gesture');
  await app.tap('AddButton');
  await app.page.waitForFunction(() => window.fpHost.audioState() === 'running');
  await app.tap('PickMaterials');
  const { sounds } = await app.record();
  assert.ok(sounds.length > 0, 'the choice played its click');
  for (const { url, pitch } of sounds) {
    assert.ok(pitch > 0, 'a positive playback rate');
    const decoded = await app.page.evaluate(async (u) => {
      const data = await (await fetch(u)).arrayBuffer();
      const buffer = await new OfflineAudioContext(1, 1, 44100).decodeAudioData(data);
      return buffer.duration;
    }, url);
    assert.ok(decoded > 0, `${url} is served and decodes`);
  }
  app.assertNoErrors();
});

test('outside links open in a new tab that cannot reach the app', async (t) => {
  const app = await openApp(t, { storage: noNotices });
  await app.tap('DisclaimerButton');
  await app.waitShown('PrivacyButton');
  const [tab] = await Promise.all([app.context.waitForEvent('page'), app.tap('PrivacyButton')]);
  const { opened } = await app.record();
  assert.equal(opened.length, 1);
  assert.match(opened[0], /^https:\/\//);
  assert.equal(await tab.evaluate(() => window.opener).catch(() => null), null, 'the new tab has no opener');
  assert.equal(app.page.url(), app.url, 'the app stays where it is');
  app.assertNoErrors();
});

test('the exported file lands in the home folder and is still there after a reload', async (t) => {
  const app = await openApp(t, { storage: noNotices });
  await app.page.waitForFunction(() => window.fpHost.homeFile('materials.txt') !== null, null, { timeout: 10000 });
  const written = await app.homeFile('materials.txt');
  assert.ok(written.length > 0);
  await app.page.evaluate(() => new Promise((r) => setTimeout(r, 500)));  // the folder syncs to IndexedDB
  await app.reload();
  assert.equal(await app.homeFile('materials.txt'), written, 'read back from browser storage at start');
  app.assertNoErrors();
});

test('full storage is told to the player in a toast and the app keeps running', async (t) => {
  const app = await openApp(t, {
    storage: noNotices,
    init: () => {
      Storage.prototype.setItem = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
  });
  // The launch counter could not be saved at start.
  const toast = app.page.locator('.fp-toast[role=status]');
  await toast.first().waitFor();
  assert.match(await toast.first().textContent(), /storage/i);
  assert.ok((await app.record()).notices.length >= 1);
  await app.tap('AddButton');
  await app.waitShown('SelectionMenu');
  app.assertNoErrors();
});
