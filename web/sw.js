// The page's service worker: after the first visit the game starts from this cache, with or
// without a network. build-assets.sh fills in the file list and a version made from the
// files' contents, so a new build installs as a whole and the old cache goes.
const VERSION = '__ORB_VERSION__';
const FILES = __ORB_FILES__;
const CACHE = 'orblify-' + VERSION;

self.addEventListener('install', (event) => {
  // Fetched past the browser's HTTP cache, so one version's files all come from one build.
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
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
  // Any address of the page (with its URL parameters) is the one page.
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(key, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)));
});
