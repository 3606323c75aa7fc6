// The page's service worker: keeps a copy of one build of the page, so that once visited the
// page opens, and starts again, with no network. A template: cmake/StampPage.cmake fills in the
// build, so each build's worker is a new worker, its copy a cache of the build's own name, and
// the older builds' copies go once it takes over. The network comes first for the page itself
// while there is one, asked past the browser's HTTP cache, so a new build on the server is
// never hidden behind an old copy; the build's program files never change under their names,
// so their copy answers first. Registered by index.html where the page is served (http, https).
'use strict';

const kBuild = '@RADIAL_BUILD@';
const kCache = `radial-page-${kBuild}`;
// The page's own files, as the page names them. The program's carry the build in their names.
const kProgram = [`radial.${kBuild}.js`, `radial.${kBuild}.wasm`];
const kFiles = [
  './',
  'index.html',
  ...kProgram,
  'manifest.webmanifest',
  'icon32.png',
  'icon48.png',
  'icon64.png',
  'icon128.png',
  'icon256.png',
];
// How long the network may keep the page waiting before the copy answers for it: a network
// that connects but never answers (a dead hotspot) would otherwise hang the page.
const kNetworkPatienceMs = 4000;

const scope = new URL(self.registration.scope);
const ownUrls = new Set(kFiles.map(file => new URL(file, scope).href));
const isProgram = url => kProgram.some(file => new URL(file, scope).href === url);
const pageUrls = new Set(['./', 'index.html'].map(file => new URL(file, scope).href));

// Whether `response`, the page itself, is this build's page: a server may have a newer one.
async function OfThisBuild(response) {
  return (await response.clone().text()).includes(`window.radialBuild = '${kBuild}'`);
}

// The copy is made as the worker is installed, every file from the network past the HTTP
// cache, so the copy is one build whole: a file that fails, or a page of another build (the
// server updated meanwhile), fails the install, and the worker before it (and its copy) stays.
self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles.map(file => new Request(file, {cache: 'no-cache'})));
    for (const page of pageUrls) {
      const kept = await cache.match(page);
      if (!kept || !(await OfThisBuild(kept))) {
        await caches.delete(kCache);
        throw new Error(`the server no longer has build ${kBuild}`);
      }
    }
    await self.skipWaiting();
  })());
});

// The older builds' copies go once this build's worker has taken over.
self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter(name => name.startsWith('radial-page') && name !== kCache)
                          .map(name => caches.delete(name)));
    await self.clients.claim();
  })());
});

// The copy's answer for `request`, or nothing: a broken cache store is no copy.
async function Kept(request) {
  try {
    const cache = await caches.open(kCache);
    return await cache.match(request, {ignoreSearch: true});
  } catch (error) {
    console.info(`radial: the page's copy cannot be read: ${error.message}`);
    return undefined;
  }
}

// Keeps the network's answer as the copy where it is a final answer of the page's own (same
// origin, not redirected: a captive portal's page is none of the page's files), and the page
// itself only while it is still this build's (a newer one is its own worker's to keep). A copy
// that cannot be written (no room, a cache evicted) leaves the answer as it is.
async function Keep(request, response) {
  if (!response.ok || response.type !== 'basic' || response.redirected) return;
  const url = new URL(request.url).href.split('?')[0];
  if (!ownUrls.has(url)) return;
  if (pageUrls.has(url) && !(await OfThisBuild(response))) return;
  try {
    const cache = await caches.open(kCache);
    await cache.put(request, response);
  } catch (error) {
    console.info(`radial: the page's copy was not updated: ${error.message}`);
  }
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    // The build's program: never another under its name, so the copy first.
    if (isProgram(request.url)) {
      const kept = await Kept(request);
      if (kept) return kept;
    }
    // Past the HTTP cache, so that a new build is seen; the answer goes to the page at once,
    // the copy written beside it. A navigation that the network redirects (a captive portal)
    // is sent there as a redirect, as the browser would have gone.
    const network = fetch(request.url, {cache: 'no-cache', credentials: 'same-origin'})
        .then(response => {
          if (response.redirected && request.mode === 'navigate') {
            return Response.redirect(response.url, 302);
          }
          return response;
        });
    event.waitUntil(network.then(response => Keep(request, response.clone()), () => {}));
    let timer;
    const impatient = new Promise(resolve => {
      timer = setTimeout(resolve, kNetworkPatienceMs);
    });
    try {
      const first = await Promise.race([network, impatient]);
      if (first) return first;
      // The network is slow to answer: the copy, where there is one; else it is waited for.
      const kept = await Kept(request);
      return kept || await network;
    } catch (error) {
      const kept = await Kept(request);
      if (kept) return kept;
      throw error;
    } finally {
      clearTimeout(timer);
    }
  })());
});
