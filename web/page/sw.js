// Keeps the site for use without a network. The build writes the lists of
// files and a version made from their contents: a changed site is a new worker.
// It keeps everything the page cannot run without, or nothing: a file of that
// list the server will not send fails the install, and the page goes on from
// the server (or from the version kept before). The rest (the manifest, the
// icons, the font's licence) is kept where the server sends it.
// A new worker waits until the page tells it to take over (it does so only
// before the learner's first action), or until no page of the old one is open.
'use strict';
const VERSION = '__VERSION__';
const REQUIRED = __REQUIRED__;
const OPTIONAL = __OPTIONAL__;
const CACHE = 'ravelto-' + VERSION;

const fresh = (f) => new Request(f, { cache: 'no-cache' });

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) =>
        cache
          .addAll(REQUIRED.map(fresh))
          .then(() => Promise.all(OPTIONAL.map((f) => cache.add(fresh(f)).catch(() => {})))),
      )
      .catch((error) =>
        caches.delete(CACHE).then(() => {
          throw error;
        }),
      ),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) =>
        Promise.all(keys.filter((k) => k.startsWith('ravelto-') && k !== CACHE).map((k) => caches.delete(k))),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) => {
        if (hit) return hit;
        if (request.mode === 'navigate') {
          return cache.match('./').then((page) => page || fetch(request));
        }
        return fetch(request);
      }),
    ),
  );
});
