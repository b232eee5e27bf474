// The still form's service worker, so that a visit through it is weighed
// against the page's visit through the site's worker (web/page/sw.js) on
// equal terms: it keeps the still form and every file the form loaded (their
// addresses come in the query of its own address, from the form) in one
// store at its install, taking them from the browser's store as the site's
// worker does, and answers as that worker answers: the form's own address
// from the store without starting the worker where the browser can, any other
// file through the worker's fetch handler, from the store first.
'use strict';
const CACHE = 'ravelto-control';
const FILES = JSON.parse(new URL(self.location.href).searchParams.get('files') || '[]');

self.addEventListener('install', (event) => {
  if (event.addRoutes) {
    const path = new URL(self.registration.scope).pathname;
    event
      .addRoutes({
        condition: { urlPattern: { pathname: path, search: '' }, requestMode: 'navigate' },
        source: { cacheName: CACHE },
      })
      .catch(() => {});
  }
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(['./', ...FILES].map((f) => new Request(f, { cache: 'force-cache' })))),
  );
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  event.respondWith(
    caches.match(request, { cacheName: CACHE, ignoreSearch: true }).then((hit) => hit || fetch(request)),
  );
});
