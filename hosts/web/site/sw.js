// Keeps the app working offline: every file of the site is cached at install
// under a cache named after the build. The page (index.html) is fetched from
// the network first and falls back to the cache; everything else comes from
// the cache first. A new build installs its own cache, takes over, and drops
// the older ones; the player's data (localStorage, IndexedDB) is never touched.
// The build writes VERSION and FILES below (hosts/web/cmake/write_sw.cmake).
const VERSION = /*@VERSION*/ 'dev';
const FILES = /*@FILES*/ [];

const PREFIX = 'farm-planner-';
const CACHE = PREFIX + VERSION;
const PAGE = new URL('./', self.registration.scope).href;
const INDEX = new URL('index.html', PAGE).href;

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // Straight from the server, not from the HTTP cache, so a build never mixes files.
      await cache.addAll(['./', ...FILES].map((f) => new Request(new URL(f, PAGE), { cache: 'reload' })));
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
      await self.clients.claim();
    })(),
  );
});

function isPage(request, url) {
  return request.mode === 'navigate' || url.href === PAGE || url.href === INDEX;
}

async function pageFirst(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request, { cache: 'no-cache' });
    if (response.ok) await cache.put(PAGE, response.clone());
    return response;
  } catch (e) {
    const cached = (await cache.match(PAGE)) || (await cache.match(INDEX));
    if (cached) return cached;
    throw e;
  }
}

async function cacheFirst(request) {
  const cache = await caches.open(CACHE);
  const cached = await cache.match(request, { ignoreSearch: true });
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
  event.respondWith(isPage(request, url) ? pageFirst(request) : cacheFirst(request));
});
