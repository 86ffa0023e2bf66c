// Notices, code copies, outside links and drags on buttons, in a real browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { byName, openApp } from './helper.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const settings = JSON.parse(readFileSync(path.resolve(here, '../../data/settings.json'), 'utf8'));

const updateSeen = { versionkaldrun14: 'f:1.5' };
const promotionWeek = '2021-01-20T10:00:00';

test('the promotional notice shows only during its week, until it is closed', async (t) => {
  for (const [date, shown] of [
    ['2021-01-16T23:30:00', false],
    ['2021-01-17T00:30:00', true],
    ['2021-01-23T23:30:00', true],
    ['2021-01-24T00:30:00', false],
  ]) {
    const app = await openApp(t, { storage: updateSeen, date });
    assert.equal(await app.shown('CodeNotice'), shown, `on ${date}`);
    app.assertNoErrors();
    await app.close();
  }

  const app = await openApp(t, { storage: updateSeen, date: promotionWeek });
  await app.tap('CloseCode');
  assert.equal(await app.shown('CodeNotice'), false);
  assert.equal((await app.storage()).Code2, 'f:1.5');
  await app.reload();
  assert.equal(await app.shown('CodeNotice'), false, 'stays closed after a reload');
  assert.ok(await app.shown('DefaultMenu'));
  app.assertNoErrors();
});

test('a first start greets the player, and notices open one at a time', async (t) => {
  // Nothing stored, in the promotional week: the welcome first, the code notice after it.
  const app = await openApp(t, { date: promotionWeek });
  assert.ok(await app.shown('UpdateNotice'));
  assert.equal(await app.page.locator(`${byName('UpdateNotice')} ${byName('Title')}`).textContent(), 'Welcome to Farm Planner');
  assert.match(await app.page.locator(`${byName('UpdateNotice')} ${byName('Body')}`).textContent(), /Tap \+/);
  assert.equal(await app.shown('CodeNotice'), false, 'not stacked on the welcome');
  await app.tap('CloseUpdate');
  assert.equal(await app.shown('UpdateNotice'), false);
  assert.ok(await app.shown('CodeNotice'), 'the code notice follows');
  await app.tap('CloseCode');
  await app.tap('AddButton');  // the board takes taps again
  assert.ok(await app.shown('SelectionMenu'));
  assert.equal((await app.storage()).versionkaldrun14, 'f:1.5', 'the update is recorded as seen');
  app.assertNoErrors();

  // A returning player who has not seen the update hears of it.
  const returning = await openApp(t, { storage: { nbTimeOpened: 'i:4' }, date: '2021-03-01T10:00:00' });
  assert.equal(await returning.page.locator(`${byName('UpdateNotice')} ${byName('Title')}`).textContent(), 'Farm Planner has been updated');
  returning.assertNoErrors();
});

test('each code button shows its code and puts it on the clipboard', async (t) => {
  const app = await openApp(t, { storage: updateSeen, date: promotionWeek });
  await app.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: app.url });
  const clipboard = () => app.page.evaluate(() => navigator.clipboard.readText());

  assert.equal(await app.text('CopyCode1'), settings.promotionalCode1);
  assert.equal(await app.text('CopyCode2'), settings.promotionalCode2);
  await app.tap('CopyCode1');
  assert.equal(await clipboard(), settings.promotionalCode1);
  await app.tap('CopyCode2');
  assert.equal(await clipboard(), settings.promotionalCode2);
  assert.ok(await app.shown('CodeNotice'), 'copying does not close the notice');
  app.assertNoErrors();
});

test('the links open their configured addresses in a new tab', async (t) => {
  const app = await openApp(t, { storage: { ...updateSeen, Code2: 'f:1.5' } });
  const referrers = [];
  await app.context.route('https://example.com/**', async (route) => {
    referrers.push((await route.request().allHeaders()).referer ?? null);
    await route.fulfill({ contentType: 'text/html', body: '<title>outside</title>' });
  });
  await app.tap('DisclaimerButton');
  for (const [control, url] of [
    ['RateButton', settings.storePageUrl],
    ['PrivacyButton', settings.privacyPolicyUrl],
    ['RedeemButton', settings.codeRedemptionUrl],
  ]) {
    const [tab] = await Promise.all([app.context.waitForEvent('page'), app.tap(control)]);
    await tab.waitForLoadState();
    assert.equal(tab.url(), url, control);
    assert.deepEqual(await tab.evaluate(() => [window.opener, document.referrer]), [null, ''], `${control}: the tab cannot reach the app`);
    await tab.close();
  }
  assert.deepEqual(referrers, [null, null, null], 'the app’s address is not sent');
  assert.equal(app.page.url(), app.url, 'the app stays where it was');
  assert.ok(await app.shown('DisclaimerMenu'));
  app.assertNoErrors();
});

test('a drag that starts on a card scrolls its list and picks nothing', async (t) => {
  const app = await openApp(t, { storage: { ...updateSeen, Code2: 'f:1.5' } });
  await app.tap('AddButton');
  await app.tap('PlanWeapon');
  await app.waitShown('WeaponSelectionMenu');
  const card = app.page.locator(`${byName('WeaponLayout')} > ${byName('WeaponCard(Clone)')}`).nth(1);
  await card.waitFor();
  const box = await card.boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  const startsOnCard = await app.page.evaluate(
    ([x, y, name]) => !!document.elementFromPoint(x, y)?.closest(`[data-name="${name}"]`),
    [x, y, 'WeaponCard(Clone)'],
  );
  assert.ok(startsOnCard, 'the drag starts on a card');

  // A finger drag upwards, in small steps.
  const cdp = await app.context.newCDPSession(app.page);
  const touch = (type, py) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y: py }] });
  await touch('touchStart', y);
  for (let step = 1; step <= 12; step++) await touch('touchMove', y - step * 25);
  await touch('touchEnd');

  // The fling runs out, then the page reports where it stopped.
  const list = app.page.locator(byName('WeaponLayoutScroll'));
  let top = -1;
  for (let last = -2; top !== last; ) {
    last = top;
    await app.wait(0.3);
    top = await list.evaluate((el) => el.scrollTop);
  }
  assert.ok(top > 100, `the list scrolled (${top} px)`);
  const scroll = (await app.rawTree())
    .flatMap(function all(o) {
      return [o, ...o.children.flatMap(all)];
    })
    .find((o) => o.name === 'WeaponLayoutScroll');
  assert.ok(Math.abs(scroll.offset - top) < 2, `the app follows the page (${scroll.offset} against ${top})`);
  assert.ok(await app.shown('WeaponSelectionMenu'), 'no weapon was picked');
  assert.equal(await app.shown('WeaponInfoMenu'), false);
  app.assertNoErrors();
});
