// The page's service worker: after the first visit the game starts from this cache, with or
// without a network. build-assets.sh fills in the files with the SHA-256 of each and a version
// made from them, so a new build installs as a whole and the old cache goes.
const VERSION = '__ORB_VERSION__';
const FILES = __ORB_FILES__;
const CACHE = 'orblify-' + VERSION;

async function sha256(response) {
  const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

/** `response` when it is whole and holds this build's `name`, else null. */
async function ifThisBuild(response, name) {
  if (!response || !response.ok) return null;
  return (await sha256(response.clone())) === FILES[name] ? response : null;
}

// The worker is registered once the game runs, so the files the page has just downloaded are
// in the browser's HTTP cache: each is taken from there when it is this build's, and only the
// rest crosses the network, past the HTTP cache (a stale or a newer build's copy never mixes
// into this version).
async function thisBuildsCopy(name) {
  // The page itself was fetched by its folder's address.
  const addresses = name === 'index.html' ? [self.registration.scope, name] : [name];
  for (const address of addresses) {
    const kept = await fetch(address, { cache: 'only-if-cached', mode: 'same-origin' }).catch(() => null);
    const copy = await ifThisBuild(kept, name);
    if (copy) return copy;
  }
  const fetched = await ifThisBuild(await fetch(name, { cache: 'reload' }), name);
  // The server already holds another build: this worker stays out, the next visit brings that one's.
  if (!fetched) throw new Error(`${name} is not this build's`);
  return fetched;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(Object.keys(FILES).map(async (name) => cache.put(name, await thisBuildsCopy(name))));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((key) => key.startsWith('orblify-') && key !== CACHE)
        .map((key) => caches.delete(key))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Any address of the page (with its URL parameters) is the one page. Each file is looked up
  // by its own address without the parameters: a match that ignores them reads every entry of
  // the cache, which cost the page's start tens of milliseconds per file.
  const url = new URL(request.url);
  const key = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : url.origin + url.pathname;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(key, { ignoreVary: true }))
      .then((hit) => hit || fetch(request)));
});
