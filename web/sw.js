// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the page working offline: every file of the page is cached at the
// first visit; later visits are answered from the cache (a new build has a
// new cache name, @PAGE_VERSION@ being replaced by its digest).
const CACHE = "modalsynth-@PAGE_VERSION@";
const FILES = [
  "./",
  "style.css",
  "app.js",
  "worker.js",
  "params.js",
  "chart.js",
  "modalsynth.js",
  "modalsynth.wasm",
  "example.txt",
  "manifest.webmanifest",
  "icon.svg",
];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The cache first; what it lacks (a file a newer page added) from the
// network, kept for the next time.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      const cached = await cache.match(request, { ignoreSearch: true });
      if (cached) return cached;
      const response = await fetch(request);
      if (response.ok) cache.put(request, response.clone());
      return response;
    }),
  );
});
