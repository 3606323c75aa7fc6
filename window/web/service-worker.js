// The page's service worker: keeps a copy of the page's files, so that once visited the page
// opens, and starts again, with no network. The network comes first while there is one, so a
// page built anew is never hidden behind an old copy; the copy answers only when the network
// does not. Registered by index.html where the page is served (http, https, localhost).
'use strict';

const kCache = 'radial-page';
const kFiles = [
  './',
  'index.html',
  'radial.js',
  'radial.wasm',
  'manifest.webmanifest',
  'icon32.png',
  'icon48.png',
  'icon64.png',
  'icon128.png',
  'icon256.png',
];

// The copy is made as the page is installed, from the browser's HTTP cache where the server lets
// it keep the files, so that the visit does not fetch them all twice.
self.addEventListener('install', event => {
  event.waitUntil(caches.open(kCache)
                      .then(cache => cache.addAll(kFiles))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(self.clients.claim());
});

// The page's own files only (GET, same origin): the network's answer, kept as the copy, or the
// copy when the network gives none.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (error) {
      const kept = await cache.match(request, {ignoreSearch: true});
      if (kept) return kept;
      throw error;
    }
  })());
});
