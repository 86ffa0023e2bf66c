// The installable, offline app: the manifest and its icons, the service worker
// taking control, a start and a tracked material with no network at all, and a
// new build replacing the cached one while the board survives.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../scripts/serve.mjs';
import { SITE, byName, openApp } from './helper.mjs';
import { quiet, storedBoard, tracked } from './board-fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const catalogue = JSON.parse(readFileSync(path.resolve(here, '../../data/catalogue/catalogue.json'), 'utf8'));
const materialName = (n) => catalogue.materials.find((m) => m.objectName === n).materialName;

// A copy of the built site on a server of its own, which a test may change or stop.
// Times kept: the server sends a compressed copy only if it is no older than its file.
async function ownSite(t) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'fp-site-'));
  cpSync(SITE, dir, { recursive: true, preserveTimestamps: true });
  let server = await serve(dir);
  const site = {
    dir,
    url: server.url,
    async stop() {
      if (server) await server.close();
      server = null;
    },
  };
  t.after(async () => {
    await site.stop();
    rmSync(dir, { recursive: true, force: true });
  });
  return site;
}

// Waits until a service worker controls the page and its cache holds the site.
async function installed(app) {
  return app.page.evaluate(async () => {
    const sw = navigator.serviceWorker;
    const controlled = (async () => {
      await sw.ready;
      if (!sw.controller) await new Promise((r) => sw.addEventListener('controllerchange', r, { once: true }));
    })();
    const late = new Promise((_, fail) => setTimeout(() => fail(new Error('no service worker took control')), 15000));
    await Promise.race([controlled, late]);
    const names = (await caches.keys()).filter((n) => n.startsWith('farm-planner-'));
    const entries = names.length === 1 ? (await (await caches.open(names[0])).keys()).length : 0;
    return { names, entries };
  });
}

function boardNames(app) {
  return app.page.locator(`${byName('VerticalLayout')} > .fp-chunk > ${byName('panel(Clone)')} ${byName('MaterialName')}`).allTextContents();
}

const swFiles = (dir) => JSON.parse(readFileSync(path.join(dir, 'sw.js'), 'utf8').match(/const FILES = (\[[^\]]*\])/)[1]);

test('the manifest is linked, complete, and its icons exist', async (t) => {
  const app = await openApp(t, { storage: quiet });
  const head = await app.page.evaluate(() => ({
    manifest: document.querySelector('link[rel=manifest]')?.href,
    theme: document.querySelector('meta[name=theme-color]')?.content,
    touchIcon: document.querySelector('link[rel=apple-touch-icon]')?.href,
    viewport: document.querySelector('meta[name=viewport]')?.content,
  }));
  assert.ok(head.manifest, 'linked from the page');
  const response = await app.page.request.get(head.manifest);
  assert.equal(response.status(), 200);
  const manifest = JSON.parse(await response.text());
  assert.equal(manifest.name, 'Farm Planner');
  assert.ok(manifest.short_name && manifest.short_name.length <= 12, 'a short name fits under an icon');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  assert.equal(manifest.theme_color.toLowerCase(), head.theme.toLowerCase(), 'the page and the manifest agree on the theme');
  const bg = await app.page.evaluate(() => getComputedStyle(document.getElementById('app')).backgroundColor);
  const hex = manifest.background_color.match(/^#(..)(..)(..)$/).slice(1).map((h) => parseInt(h, 16));
  assert.equal(bg, `rgb(${hex.join(', ')})`, 'the splash matches the app background');
  for (const key of ['start_url', 'scope']) assert.ok(!/^(\/|[a-z]+:)/i.test(manifest[key]), `${key} is relative`);
  assert.doesNotMatch(head.viewport, /maximum-scale|user-scalable=no/, 'pinch zoom stays possible');

  const touch = await app.page.request.get(head.touchIcon);
  assert.equal(touch.headers()['content-type'], 'image/png');
  const sizes = new Set();
  for (const icon of manifest.icons) {
    const r = await app.page.request.get(new URL(icon.src, head.manifest).href);
    assert.equal(r.status(), 200, icon.src);
    assert.equal(r.headers()['content-type'], icon.type, icon.src);
    if (icon.type === 'image/png') {
      const png = await r.body();
      const size = `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
      assert.equal(size, icon.sizes, `${icon.src} is as large as it says`);
      sizes.add(size);
    }
  }
  assert.ok(sizes.has('192x192') && sizes.has('512x512'), 'the icon sizes phones ask for');
  app.assertNoErrors();
});

test('the service worker installs, caches the whole site and controls the page after a reload', async (t) => {
  const site = await ownSite(t);
  const app = await openApp(t, { storage: quiet, origin: site.url });
  const first = await installed(app);
  assert.equal(first.names.length, 1, 'one cache for the build');
  const files = swFiles(site.dir);
  for (const f of ['index.html', 'app.js', 'farm_planner.wasm', 'farm_planner.data', 'style.css', 'manifest.webmanifest']) {
    assert.ok(files.includes(f), `${f} is cached`);
  }
  assert.ok(files.some((f) => f.startsWith('data/pictures/')) && files.some((f) => f.startsWith('data/sounds/')));
  assert.ok(!files.includes('sw.js'));
  assert.ok(!files.some((f) => /\.(br|gz)$/.test(f)), 'the compressed copies are not files of their own');
  assert.equal(first.entries, files.length + 1, 'every file and the start page');

  // The wasm came brotli-compressed; the cache holds it under its own URL, decoded.
  const wasm = await app.page.evaluate(async () => {
    const name = (await caches.keys()).find((n) => n.startsWith('farm-planner-'));
    const cached = await (await caches.open(name)).match(new URL('farm_planner.wasm', location.href).href);
    return { encoding: cached.headers.get('content-encoding'), type: cached.headers.get('content-type'), bytes: (await cached.arrayBuffer()).byteLength };
  });
  assert.deepEqual(wasm, { encoding: 'br', type: 'application/wasm', bytes: readFileSync(path.join(site.dir, 'farm_planner.wasm')).length });

  // Who answered each request of the reload: the page goes to the worker
  // (network first), the other files come from the build's cache without it.
  const cdp = await app.context.newCDPSession(app.page);
  await cdp.send('Network.enable');
  const answered = new Map();
  cdp.on('Network.responseReceived', (e) => answered.set(e.response.url, e.response.serviceWorkerRouterInfo?.actualSourceType));
  await app.reload();
  assert.ok(await app.page.evaluate(() => !!navigator.serviceWorker.controller), 'the reloaded page is controlled');
  const preload = await app.page.evaluate(async () => (await navigator.serviceWorker.ready).navigationPreload.getState());
  assert.equal(preload.enabled, true, 'the page is requested while the worker starts');
  assert.equal(answered.get(site.url), 'fetch-event', 'the page through the worker');
  for (const f of ['app.js', 'style.css', 'farm_planner.wasm']) assert.equal(answered.get(new URL(f, site.url).href), 'cache', `${f} from the cache`);
  app.assertNoErrors();
});

test('after one visit the app starts and tracks a material with no network', async (t) => {
  const site = await ownSite(t);
  const app = await openApp(t, { storage: quiet, seed: 3, origin: site.url });
  await installed(app);
  await app.context.setOffline(true);
  await site.stop();

  await app.reload();
  await app.waitShown('DefaultMenu');
  await app.tap('AddButton');
  await app.tap('PickMaterials');
  await app.waitShown('MaterialMenu');
  await app.waitCards('MaterialLayout', catalogue.materials.length);
  const names = [materialName('CallaLily'), materialName('Cecilia')];
  for (const name of names) await app.tapCard('MaterialLayout', name);
  await app.tap('allSelected');
  await app.waitShown('DefaultMenu');
  assert.deepEqual((await boardNames(app)).sort(), [...names].sort());

  // Its picture came from the cache too.
  const picture = app.page.locator(`${byName('VerticalLayout')} > .fp-chunk > ${byName('panel(Clone)')} img`).first();
  await picture.evaluate((img) => (img.complete ? null : new Promise((r) => (img.onload = img.onerror = r))));
  assert.ok(await picture.evaluate((img) => img.naturalWidth > 0), 'the picture shows offline');
  for (const name of names) assert.ok((await app.storage()).materialListSave.includes(name), `${name} is saved`);

  // A file asked for with a query is its cached file.
  const queried = await app.page.evaluate(async () => {
    const [plain, asked] = await Promise.all(['style.css', 'style.css?v=2'].map((u) => fetch(u).then((r) => r.text())));
    return { same: plain === asked, length: asked.length };
  });
  assert.ok(queried.same && queried.length > 0, 'a query does not hide the cached file');
  app.assertNoErrors();
});

test('a new build replaces the cached one on the next start and the board survives', async (t) => {
  const site = await ownSite(t);
  const board = storedBoard([tracked('Cecilia', { have: 2, need: 5 })]);
  const app = await openApp(t, { storage: board, origin: site.url });
  const before = await installed(app);
  assert.deepEqual(await boardNames(app), [materialName('Cecilia')]);
  const home = await app.page.evaluate(() => indexedDB.databases().then((d) => d.map((x) => x.name).sort()));

  // The next build: another version and a changed page.
  const sw = path.join(site.dir, 'sw.js');
  writeFileSync(sw, readFileSync(sw, 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'next-build'"));
  const index = path.join(site.dir, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<title>', '<meta name="fp-build" content="next">\n<title>'));

  await app.reload();
  const cacheNames = () => app.page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('farm-planner-')));
  for (let i = 0; i < 100 && (await cacheNames()).join() !== 'farm-planner-next-build'; i++) await app.wait(0.1);
  const after = await installed(app);
  assert.deepEqual(after.names, ['farm-planner-next-build'], 'the old cache is gone');
  assert.notDeepEqual(after.names, before.names);
  assert.equal(after.entries, before.entries);

  await app.reload();
  assert.equal(await app.page.evaluate(() => document.querySelector('meta[name=fp-build]')?.content), 'next', 'the new page runs');
  assert.deepEqual(await boardNames(app), [materialName('Cecilia')], 'the board is as it was');
  const stored = await app.storage();
  assert.deepEqual(JSON.parse(stored.materialListSave.slice(2)), JSON.parse(board.materialListSave.slice(2)), 'the saved board is kept');
  assert.deepEqual(await app.page.evaluate(() => indexedDB.databases().then((d) => d.map((x) => x.name).sort())), home, 'the home folder is kept');
  app.assertNoErrors();
});

test('a dropped cache is filled again whole on the next visit with a network', async (t) => {
  const site = await ownSite(t);
  const app = await openApp(t, { storage: quiet, origin: site.url });
  const first = await installed(app);
  const files = swFiles(site.dir);
  assert.equal(first.entries, files.length + 1);

  // The browser drops the cache; the worker stays installed with the same build.
  await app.page.evaluate(async () => {
    for (const n of await caches.keys()) if (n.startsWith('farm-planner-')) await caches.delete(n);
  });
  await app.reload();
  const cached = () =>
    app.page.evaluate(async () => {
      const names = (await caches.keys()).filter((n) => n.startsWith('farm-planner-'));
      const urls = names.length === 1 ? (await (await caches.open(names[0])).keys()).map((r) => r.url) : [];
      return { names, urls };
    });
  // The worker refills in the background; give it time to fetch the whole site.
  const deadline = Date.now() + 30000;
  let now = await cached();
  while ((now.names.length !== 1 || now.urls.length < files.length + 1) && Date.now() < deadline) {
    await app.wait(0.2);
    now = await cached();
  }
  assert.deepEqual(now.names, first.names, 'the same build’s cache, and only it');
  const missing = files.filter((f) => !now.urls.includes(new URL(f, site.url).href));
  assert.equal(missing.length, 0, `every file is cached again; missing ${missing.length}, e.g. ${missing.slice(0, 3).join(', ')}`);
  assert.ok(now.urls.includes(site.url), 'and the start page');

  // What the page fetched itself; the rest only the refill brought back.
  const loaded = await app.page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
  await app.context.setOffline(true);
  await site.stop();
  const unloaded = (dir, ext) => files.find((f) => f.startsWith(dir) && f.endsWith(ext) && !loaded.includes(new URL(f, site.url).href));
  const picture = unloaded('data/pictures/', '.svg');
  const sound = unloaded('data/sounds/', '.wav');
  assert.ok(picture && sound, 'a picture and a sound the start did not load');
  for (const f of [picture, sound]) {
    const status = await app.page.evaluate((u) => fetch(u).then((r) => r.status, () => 'failed'), f);
    assert.equal(status, 200, `${f} offline`);
  }
  app.assertNoErrors();
});
