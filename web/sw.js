// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the page working offline: every file of the page is cached at the
// first visit; later visits are answered from the cache. The build writes
// the cache's name from a digest of the files, so a new build replaces it.
const CACHE = "modalsynth-@PAGE_VERSION@";
// The page's files, listed by the build (web/assemble.cmake).
const FILES = ["./", "@PAGE_FILES@"];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      // Asked of the server afresh (an unchanged file costs a 304), never
      // taken from an HTTP cache that may hold the previous version.
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "no-cache" }))))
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
      const url = new URL(request.url);
      const page = url.pathname.endsWith("/index.html") ? new URL("./", url) : request;
      const cached = await cache.match(page, { ignoreSearch: true });
      if (cached) return cached;
      const response = await fetch(request);
      if (response.ok) cache.put(request, response.clone());
      return response;
    }),
  );
});
