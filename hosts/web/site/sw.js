// Keeps the app working offline: every file of the site is cached at install
// under a cache named after the build. The page (index.html) is fetched from
// the network first and falls back to the cache; its request starts while the
// worker itself starts (navigation preload), and the copy for the cache is
// stored after the page has its answer. Everything else comes from the cache
// first, by the browser's own routing where it has it (addRoutes), so that
// those requests do not wait for the worker. A new build installs its own
// cache, takes over, and drops
// the older ones; the player's data (localStorage, IndexedDB) is never touched.
// When the browser has dropped files of the cache, the next page fetched from
// the network fills it again in the background, from the same build only.
// The build writes VERSION and FILES below (hosts/web/cmake/write_sw.cmake).
const VERSION = /*@VERSION*/ 'dev';
const FILES = /*@FILES*/ [];

const PREFIX = 'farm-planner-';
const CACHE = PREFIX + VERSION;
const PAGE = new URL('./', self.registration.scope).href;
const INDEX = new URL('index.html', PAGE).href;
const URLS = [PAGE, ...FILES.map((f) => new URL(f, PAGE).href)];

// Straight from the server, not from the HTTP cache, so a build never mixes files.
const fresh = (urls) => urls.map((u) => new Request(u, { cache: 'reload' }));

// Where the browser can route requests itself, it answers this build's files
// (not the page, not a URL with a query) from the cache without starting the
// worker; with the cache dropped by the browser they are still fetched. A
// refused rule leaves every request to the fetch handler.
async function addRoutes(event) {
  if (!event.addRoutes || typeof URLPattern === 'undefined') return;
  try {
    const page = new URL(PAGE);
    const literal = (text) => text.replace(/[\\+*?:{}()]/g, '\\$&');
    const at = (pathname) =>
      new URLPattern({ protocol: literal(page.protocol.slice(0, -1)), hostname: literal(page.hostname), port: page.port, pathname, search: '' });
    const base = literal(page.pathname);
    await event.addRoutes([
      { condition: { or: [{ requestMode: 'navigate' }, { urlPattern: at(base) }, { urlPattern: at(`${base}index.html`) }] }, source: 'fetch-event' },
      { condition: { urlPattern: at(`${base}*`), requestMethod: 'GET' }, source: { cacheName: CACHE } },
    ]);
  } catch {
    // Refused: the fetch handler answers everything.
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      await addRoutes(event);
      const cache = await caches.open(CACHE);
      await cache.addAll(fresh(URLS));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      }
      await self.registration.navigationPreload?.enable();
      await self.clients.claim();
    })(),
  );
});

function isPage(request, url) {
  return request.mode === 'navigate' || url.href === PAGE || url.href === INDEX;
}

// Whether the server still serves this build's worker.
async function sameBuild() {
  try {
    const response = await fetch(self.location.href, { cache: 'reload' });
    return response.ok && (await response.text()).includes(`'${VERSION}'`);
  } catch {
    return false;
  }
}

// Fetches the files missing from the cache into a staging cache, a few at a
// time so the page's own requests are not queued behind them, and moves them
// over only if the server served this build before and after: a newer build
// installs a worker and a cache of its own.
async function fill() {
  const cache = await caches.open(CACHE);
  const have = new Set((await cache.keys()).map((r) => r.url));
  const missing = URLS.filter((u) => !have.has(u));
  if (!missing.length || !(await sameBuild())) return;
  const name = CACHE + '-refill';
  try {
    const staging = await caches.open(name);
    const queue = fresh(missing);
    const lane = async () => {
      for (let request; (request = queue.shift()); ) {
        const response = await fetch(request);
        if (!response.ok) throw new Error(`${request.url}: ${response.status}`);
        await staging.put(request, response);
      }
    };
    await Promise.all([lane(), lane(), lane()]);
    if (!(await sameBuild())) return;
    for (const u of missing) {
      if (!(await cache.match(u))) await cache.put(u, await staging.match(u));
    }
  } finally {
    await caches.delete(name);
  }
}

let filling = null;
function refill() {
  filling ??= fill()
    .catch(() => {})
    .finally(() => (filling = null));
  return filling;
}

async function keepPage(response) {
  await (await caches.open(CACHE)).put(PAGE, response);
  await refill();
}

async function pageFirst(event) {
  try {
    const response = (await event.preloadResponse) || (await fetch(event.request, { cache: 'no-cache' }));
    if (response.ok) event.waitUntil(keepPage(response.clone()));
    return response;
  } catch (e) {
    const cache = await caches.open(CACHE);
    const cached = (await cache.match(PAGE)) || (await cache.match(INDEX));
    if (cached) return cached;
    throw e;
  }
}

// A match that ignores the query scans every entry of the cache, so it is
// only the fallback for a URL with one.
async function cacheFirst(request, url) {
  const cache = await caches.open(CACHE);
  const cached = (await cache.match(request)) || (url.search && (await cache.match(request, { ignoreSearch: true })));
  if (cached) return cached;
  const response = await fetch(request);
  if (response.ok && response.type === 'basic') await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.href.startsWith(PAGE)) return;
  event.respondWith(isPage(request, url) ? pageFirst(event) : cacheFirst(request, url));
});
