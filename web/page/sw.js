// Keeps the site for use without a network. The build writes, from the site's
// manifest, the lists of files, the digest of each file's contents and a
// version made from them all:
// a changed site is a new worker. It keeps a file only if it is the right one
// (a whole answer, its digest the build's), and everything the page cannot run
// without, or nothing: a file of that list the server will not send right
// fails the install, and the page goes on from the server (or from the version
// kept before). What the page has just received comes from the browser's own
// store, not again over the network. The rest (the manifest, the icons, the
// font's licence, the guide for teachers, the drawn answer pictures, which the
// page asks for only at the ratios they fit) is kept at once where the browser already has it, and
// otherwise once the browser asks for it.
// A new worker waits until the page tells it to take over (it does so only
// before the learner's first action), or until no page of the old one is open.
'use strict';
const VERSION = '__VERSION__';
const REQUIRED = __REQUIRED__; // addresses; a pair is [gzip-compressed, plain], by what the browser can expand
const OPTIONAL = __OPTIONAL__;
const DIGESTS = __DIGESTS__; // file name -> the first 16 hex digits of its contents' sha-256
const PAGE = '__PAGE__'; // the page's digest, under the folder's own address
const CACHE = 'ravelto-' + VERSION;

const pick = (entry) => (Array.isArray(entry) ? entry[self.DecompressionStream ? 0 : 1] : entry);
const nameOf = (address) => new URL(address, self.registration.scope).pathname.split('/').pop();

async function digest(response) {
  const bytes = await response.clone().arrayBuffer();
  const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...hash.slice(0, 8)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

// Whether `response` is the site's `address` as built: a whole 200 answer
// with the digest the build wrote (a compressed file may come expanded by the
// server's encoding: then the plain file's).
async function right(address, response) {
  if (!response || response.status !== 200 || response.type === 'opaqueredirect') return false;
  const name = nameOf(address);
  if (name === '' && !allowsWasm(response.headers.get('Content-Security-Policy'))) return false;
  const wanted = name === '' ? [PAGE] : [DIGESTS[name], DIGESTS[name.replace(/\.gz$/, '')]];
  return wanted.includes(await digest(response));
}

// Whether a server's security policies (comma-separated) let the page compile its WebAssembly.
function allowsWasm(policies) {
  return (policies || '').split(',').every((policy) => {
    const directives = new Map(
      policy
        .split(';')
        .map((d) => d.trim().toLowerCase().split(/\s+/))
        .map(([name, ...values]) => [name, values]),
    );
    const sources = directives.get('script-src') || directives.get('default-src');
    return !sources || sources.includes("'wasm-unsafe-eval'") || sources.includes("'unsafe-eval'");
  });
}

// The right copy of `address`: the one the browser has (the page has just
// received it), else the server's, asked for anew, else past every cache (a
// server that answers by dates alone may call a broken copy "not changed").
async function getRight(address) {
  for (const cache of ['force-cache', 'no-cache', 'reload']) {
    const response = await fetch(new Request(address, { cache })).catch(() => null);
    if (await right(address, response)) return response;
  }
  throw new Error(`${address}: not the site's file`);
}

// Keeps the right copy of `address` where the browser already has one; never asks the server.
async function keepIfHad(cache, address) {
  const request = new Request(address, { cache: 'only-if-cached', mode: 'same-origin' });
  const response = await fetch(request).catch(() => null);
  if (await right(address, response)) await cache.put(address, response);
}

self.addEventListener('install', (event) => {
  // The page's own address, and the files it cannot run without, are answered
  // from what is kept without starting the worker, where the browser can (or
  // from the server, should the store have been dropped since). A folder's name
  // that the browser cannot take as a pattern leaves every request to the worker.
  if (event.addRoutes) {
    const rule = (address, requestMode) => {
      const { pathname, search } = new URL(address, self.registration.scope);
      const urlPattern = { pathname, search: search.slice(1) };
      return {
        condition: requestMode ? { urlPattern, requestMode } : { urlPattern },
        source: { cacheName: CACHE },
      };
    };
    event
      .addRoutes(REQUIRED.map(pick).map((address) => rule(address, address === './' && 'navigate')))
      .catch(() => {});
  }
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) =>
        Promise.all(
          REQUIRED.map(pick).map((address) =>
            getRight(address).then((response) => cache.put(address, response)),
          ),
        ).then(() => Promise.all(OPTIONAL.map((address) => keepIfHad(cache, address).catch(() => {})))),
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

// One of the optional files, asked for: from the server, and kept if it is
// the right one and the site is still kept (the page may have dropped it).
async function fetchOptional(request) {
  const response = await fetch(request);
  if ((await right(request.url, response)) && (await caches.has(CACHE))) {
    await (await caches.open(CACHE)).put(request, response.clone());
  }
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  // (Looked up without opening the store, which would make it anew once dropped.)
  event.respondWith(
    caches.match(request, { cacheName: CACHE, ignoreSearch: true }).then((hit) => {
      if (hit) return hit;
      const name = nameOf(request.url);
      if (OPTIONAL.some((f) => nameOf(f) === name)) return fetchOptional(request);
      if (request.mode === 'navigate') {
        return caches.match('./', { cacheName: CACHE }).then((page) => page || fetch(request));
      }
      return fetch(request);
    }),
  );
});
