// Shared by the browser tests: serves the built site, drives Debian's Chromium
// through playwright-core on a phone-sized touch screen, and finds elements by
// the data-name of their screen object.
//
//   import { test } from 'node:test';
//   import { openApp } from './helper.mjs';
//   test('…', async (t) => {
//     const app = await openApp(t, { storage: { nbTimeOpened: 'i:3' }, date: '2021-01-18T10:00:00' });
//     await app.tap('AddButton');
//     assert.ok(await app.shown('SelectionMenu'));
//   });
import { after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../scripts/serve.mjs';
import { launchChromium } from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const SITE = process.env.FP_SITE ? path.resolve(process.env.FP_SITE) : path.resolve(here, '../../build/web/site');
export const PHONE = { width: 390, height: 844 };
// The two phone screens every screen is looked at on.
export const PHONES = [PHONE, { width: 360, height: 740 }];
// A screenshot's path in docs/screens/.
export const docsScreen = (name) => path.resolve(here, '../../docs/screens', name);

let shared = null;

async function session() {
  if (shared) return shared;
  if (!existsSync(path.join(SITE, 'index.html'))) {
    throw new Error(`${SITE} has no site: build the web host first (scripts/test.sh does)`);
  }
  const server = await serve(SITE);
  const browser = await launchChromium();
  shared = { server, browser };
  return shared;
}

after(async () => {
  if (!shared) return;
  const { server, browser } = shared;
  shared = null;
  await browser.close();
  await server.close();
});

// CSS selector of the elements of screen objects named `name`.
export function byName(name) {
  return `[data-name="${name.replace(/["\\]/g, '\\$&')}"]`;
}

// The element is visible and neither it nor an ancestor is marked hidden.
async function isShown(target) {
  return (await target.isVisible()) && (await target.evaluateAll((els) => els.length > 0 && !els[0].closest('[hidden]')));
}

export class App {
  constructor(context, page, url, hasTouch = true) {
    this.context = context;
    this.page = page;
    this.url = url;
    this.hasTouch = hasTouch;
    this.errors = [];  // uncaught page errors and console errors
    page.on('pageerror', (e) => this.errors.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error') this.errors.push(`console error: ${m.text()}`);
    });
  }

  // Waits until the app has started and drawn its first frames.
  // A first screen painted before the program (snapshot.js) has given way to the app's by then.
  async ready() {
    await this.page.waitForFunction(() => window.fpHost && (window.fpHost.ready || window.fpHost.error));
    const error = await this.page.evaluate(() => window.fpHost.error);
    assert.equal(error, null, 'the app starts');
    await this.frames(3);
    await this.page.waitForFunction(() => !document.querySelector('.fp-first-screen'));
  }

  // Waits until the page has run n more frames.
  async frames(n = 1) {
    await this.page.evaluate(
      (n) =>
        new Promise((resolve) => {
          const until = window.fpHost.frames + n;
          const check = () => (window.fpHost.frames >= until ? resolve() : requestAnimationFrame(check));
          check();
        }),
      n,
    );
  }

  // Real time passes (delayed switches, scroll stops); frames keep running.
  async wait(seconds) {
    await this.page.waitForTimeout(seconds * 1000);
    await this.frames(1);
  }

  locator(name, index) {
    const l = this.page.locator(byName(name));
    return index === undefined ? l : l.nth(index);
  }

  // Taps the element of the object named `name` (the index-th when several
  // share the name) with a finger, or clicks it on a screen without touch,
  // then lets two frames draw the result.
  async tap(name, { index } = {}) {
    const target = this.locator(name, index);
    if (this.hasTouch) await target.tap();
    else await target.click();
    await this.frames(2);
  }

  // The pick cards of a list, and the one named `name`.
  cards(list) {
    return this.page.locator(`${byName(list)} > .pick-card`);
  }

  card(list, name) {
    return this.cards(list).filter({ has: this.page.locator(`${byName('Name')}:text-is(${JSON.stringify(name)})`) });
  }

  // Waits until the list holds exactly n cards (a build may add them one by one).
  async waitCards(list, n) {
    await this.page.waitForFunction(
      ([sel, n]) => document.querySelectorAll(`${sel} > .pick-card`).length === n,
      [byName(list), n],
      { timeout: 10000 },
    );
  }

  // Scrolls the card into view first: cards off screen take their real height
  // only once shown, which moves the ones around them.
  async tapCard(list, name) {
    const target = this.card(list, name);
    await target.scrollIntoViewIfNeeded();
    await this.frames(2);
    await target.tap();
    await this.frames(2);
  }

  async text(name, { index } = {}) {
    return (await this.locator(name, index).textContent()) ?? '';
  }

  // Shown as the browser draws it, and not marked hidden: the board stays
  // laid out (its content skipped) while another screen covers it.
  async shown(name, { index } = {}) {
    return isShown(this.locator(name, index));
  }

  async count(name) {
    return this.locator(name).count();
  }

  // Waits until the object's element is shown (or hidden, with shown: false).
  async waitShown(name, { shown = true, timeout = 5000 } = {}) {
    const target = this.page.locator(byName(name)).first();
    const until = Date.now() + timeout;
    while ((await isShown(target)) !== shown) {
      if (Date.now() > until) throw new Error(`${name} is still ${shown ? 'hidden' : 'shown'} after ${timeout} ms`);
      await this.page.waitForTimeout(16);
    }
  }

  // The back key: Escape pressed and released.
  async back() {
    await this.page.keyboard.press('Escape');
    await this.frames(2);
  }

  // The phone's back gesture (history back). The page arms it at the first tap or key.
  async backGesture() {
    await this.page.goBack({ waitUntil: 'commit' }).catch(() => {});
    await this.frames(2);
  }

  // The stored values, without the first screen kept for the next start (a
  // picture of the page, written when the app is idle: firstScreen()).
  async storage() {
    return this.page.evaluate(() => {
      const all = Object.fromEntries(Object.entries(localStorage));
      delete all[window.fpFirstScreen ? window.fpFirstScreen.key : 'firstScreen'];
      return all;
    });
  }

  // The stored first screen (snapshot.js), parsed, or null.
  async firstScreen() {
    return this.page.evaluate(() => JSON.parse(localStorage.getItem(window.fpFirstScreen.key)));
  }

  // The C++ screen-object tree as { name, active, text, children } (text '' without a label).
  async tree() {
    const strip = (o) => ({ name: o.name, active: o.active, text: o.text ?? '', children: o.children.map(strip) });
    return (await this.page.evaluate(() => window.fpHost.inspect())).map(strip);
  }

  // The C++ tree as it is, with scroll views' offset and velocity.
  async rawTree() {
    return this.page.evaluate(() => window.fpHost.inspect());
  }

  // What the host recorded: links opened, clipboard, notices, sounds, log
  // lines, frame counts, runs, and the audio state ('locked' before a gesture).
  async record() {
    return this.page.evaluate(() => {
      const { opened, clipboard, keyboards, notices, sounds, log, frames, writes, runs } = window.fpHost;
      const audio = window.fpHost.audioState();
      return { opened, clipboard, keyboards, notices, sounds, log, frames, writes, runs, audio };
    });
  }

  // A file in the app's home folder as text, or null.
  async homeFile(name) {
    return this.page.evaluate((n) => window.fpHost.homeFile(n), name);
  }

  async reload() {
    await this.page.reload();
    await this.ready();
  }

  async screenshot(file) {
    await this.page.screenshot({ path: file });
  }

  assertNoErrors() {
    assert.deepEqual(this.errors, [], 'no page or console errors');
  }

  async close() {
    await this.context.close();
  }
}

// Opens the app in a fresh browser context (its own storage).
//   storage: localStorage entries in place before the app starts (first load only)
//   date:    the local date and time the page sees (Date is fixed; frames run)
//   seed:    seeds the page's random numbers
//   init:    a function (or script) run in the page before it starts, after the storage is set
//   frameSeconds: each frame advances the app's frame clock by this much,
//            instead of the real elapsed time (delays then take a known number of frames)
//   viewport, hasTouch, isMobile: the screen (a phone by default)
//   origin:  the address of another server of the site (scripts/serve.mjs) to open instead
//   before:  async (page) => …, run before the page is opened (routes, say)
//   waitUntil: the page.goto event waited for ('load' unless told)
//   serviceWorkers: 'block' keeps the page's service worker out (its answers bypass routes)
// Closed after the test t.
export async function openApp(
  t,
  {
    storage, date, seed, init, frameSeconds, viewport = PHONE, hasTouch = true, isMobile = true, wait = true, origin,
    before, waitUntil = 'load', serviceWorkers = 'allow',
  } = {},
) {
  const { server: shared, browser } = await session();
  const server = origin ? { url: origin } : shared;
  const context = await browser.newContext({ viewport, hasTouch, isMobile, deviceScaleFactor: 2, serviceWorkers });
  // Nothing leaves the machine: requests to anywhere but the test server fail.
  await context.route(
    (url) => !url.href.startsWith(server.url),
    (route) => route.abort(),
  );
  const page = await context.newPage();
  const app = new App(context, page, server.url, hasTouch);
  if (t) t.after(() => app.close());
  if (storage) {
    await page.addInitScript((entries) => {
      if (sessionStorage.getItem('fp-test-seeded')) return;
      sessionStorage.setItem('fp-test-seeded', '1');
      localStorage.clear();
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, storage);
  }
  if (init) await page.addInitScript(init);
  if (seed !== undefined) await page.addInitScript((s) => (window.fpRandomSeed = s), seed);
  if (frameSeconds !== undefined) await page.addInitScript((s) => (window.fpFrameSeconds = s), frameSeconds);
  if (date !== undefined) await page.clock.setFixedTime(new Date(date));
  if (before) await before(page);
  await page.goto(server.url, { waitUntil });
  if (wait) await app.ready();
  return app;
}

// The page's element tree below #app as { name, active, text, children }:
// screen-object elements only (a long list's chunks stand for their items),
// text being the element's own label.
export function pageTree(page) {
  return page.evaluate(() => {
    const walk = (el) => {
      const node = { name: el.getAttribute('data-name'), active: !el.hidden };
      const own = [...el.childNodes].find((n) => n.nodeType === Node.TEXT_NODE);
      node.text = own ? own.data : '';
      const kids = [...el.children].flatMap((c) => (c.classList.contains('fp-chunk') ? [...c.children] : [c]));
      node.children = kids.filter((c) => c.hasAttribute('data-name')).map(walk);
      return node;
    };
    return [...document.getElementById('app').children].map(walk);
  });
}
