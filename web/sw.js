// The site kept in the browser, so that after the first visit the trainer
// starts without a network. The build writes the site's version (a digest of
// all its files) and the list of files into this worker; a new site is a new
// worker. It stores every file of its site in a store of its own before it
// may take over, so a half-loaded new site never mixes with the old one; it
// takes over when the page asks it to at its next start (drill-page.js), and
// then the old store goes.
'use strict';

const VERSION = '@SITE_VERSION@';
const FILES = [@SITE_FILES@];
const STORE = 'drill-' + VERSION;

self.addEventListener('install', (event) => {
  // Past any HTTP cache: the files stored are those on the server now. One
  // that fails keeps the whole new site out (addAll stores all or nothing).
  event.waitUntil(caches.open(STORE).then((store) =>
      store.addAll(FILES.map((file) => new Request(file, {cache: 'no-cache'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((name) => name.startsWith('drill-') && name !== STORE)
           .map((name) => caches.delete(name)))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'uebernehmen') self.skipWaiting();
});

// The site's own files from the store (the test clock's query or none); all
// else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(STORE)
      .then((store) => store.match(request, {ignoreSearch: true}))
      .then((stored) => stored || fetch(request)));
});
