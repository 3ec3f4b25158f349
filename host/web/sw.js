// The service worker: keeps one whole version of the game's own files so that the game starts
// with no network after its first load, and so that a page only ever runs the files of one
// version. The app-info document and scripts are not kept: they always come from the network.
// The page registers the worker as sw.js?density=1x or 2x, the art it draws: the other
// density's art packages are not kept (a phone would download megabytes it never shows), and
// are fetched, checked against this version and kept only if a page asks for them.
//
// scripts/web fills in the version and every file of the site with its SHA-256 (host/web/
// stamp-sw.mjs). A file is kept only when its bytes match: a stale copy in the browser's HTTP
// cache, or a server half way through a deploy, fails the check, and the install then fetches
// past the HTTP cache or fails as a whole (the browser tries again at the next check). A new
// version waits until the page takes it (host/web/update.js): before the title, or when the
// player asks from the page's notice. Until then every file comes from the old version's cache.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@; // name -> "sha256-<base64>"
const CACHE = "velvane-" + VERSION;
const PARALLEL = 4;
const DENSITY = new URL(self.location.href).searchParams.get("density");

/// Whether the install keeps `name`: everything but the art packages of the other density.
function kept(name) {
  const m = /^pkg\/.*@(\dx)\.data$/.exec(name);
  return !m || !DENSITY || m[1] === DENSITY;
}

const scope = () => new URL(self.registration.scope);
const urlOf = (name) => new URL(name, scope()).href;

/// The file `name` of this version, from the HTTP cache when it holds these bytes, else from
/// the server; rejects when the server has other bytes (another version) or fails.
async function fetchWhole(name) {
  const integrity = FILES[name];
  let response;
  try {
    response = await fetch(new Request(urlOf(name), { integrity, cache: "default" }));
  } catch (stale) {
    response = await fetch(new Request(urlOf(name), { integrity, cache: "reload" }));
  }
  if (!response.ok) throw new Error(name + ": HTTP " + response.status);
  return response;
}

async function fill() {
  const cache = await caches.open(CACHE);
  const names = Object.keys(FILES).filter(kept);
  // What a failed install of this same version already kept is verified: it stays.
  const missing = [];
  for (const name of names) if (!(await cache.match(urlOf(name)))) missing.push(name);
  const work = async () => {
    for (let name = missing.shift(); name !== undefined; name = missing.shift())
      await cache.put(urlOf(name), await fetchWhole(name));
  };
  await Promise.all(Array.from({ length: PARALLEL }, work));
}

self.addEventListener("install", (event) => event.waitUntil(fill()));

self.addEventListener("message", (event) => {
  if (event.data === "take") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("velvane-") && k !== CACHE)
                                    .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin) return;
  const base = scope().pathname;
  if (!url.pathname.startsWith(base)) return;
  let name = url.pathname.slice(base.length);
  if (name === "") name = "index.html";
  if (!(name in FILES)) return;
  // A file missing from the cache (evicted) is fetched, checked and kept as it passes.
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(urlOf(name));
    if (hit) return hit;
    const response = await fetchWhole(name);
    await cache.put(urlOf(name), response.clone());
    return response;
  }));
});
