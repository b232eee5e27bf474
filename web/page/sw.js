// Keeps the whole site for use without a network. The build writes the list of
// files and a version made from their contents: a changed site is a new worker,
// which fetches the new files, takes over and drops the old ones.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'ravelto-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('ravelto-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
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
      })));
});
