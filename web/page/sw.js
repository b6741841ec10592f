'use strict';
// Keeps the game playable offline: the first visit stores every file of this build, and
// later visits are served from the store. A new build has a new store name, so its files
// replace the old ones as a whole, never mixed with them.
var STORE = 'zandor-@ZANDOR_VERSION@';
var FILES = @ZANDOR_FILES_JSON@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(STORE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('zandor-') === 0 && n !== STORE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // The page's address carries its options after "?" and "#"; it is one file all the same.
  var key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(STORE).then(function (cache) {
    return cache.match(key, { ignoreSearch: request.mode === 'navigate' }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
