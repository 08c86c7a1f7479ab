// SPDX-License-Identifier: MIT
// Keeps the page's files for use offline. Each build writes its own version
// and file list here (scripts/lib/app_files.py), so a new build is a new
// worker: it fetches all of the new files into a cache of its own, or none of
// them, and takes over only when no page runs from the old one, or when one
// that has loaded all it needs says so. A page thus always runs one build whole.
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'orvane-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the HTTP cache, which may still hold the old build's files.
    return cache.addAll(FILES.map(function (file) { return new Request(file, {cache: 'reload'}); }));
  }).then(function () {
    // The first build on this browser has nobody to wait for.
    if (!self.registration.active) return self.skipWaiting();
  }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return /^orvane-/.test(name) && name !== CACHE; })
                            .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(event.request, {ignoreSearch: true});
  }).then(function (kept) { return kept || fetch(event.request); }));
});
