// The page's side of the service worker (host/web/sw.js): the worker is registered, and asked
// whether a new version was deployed, once the title shows, so that its downloads never
// compete with the first load. A new version installs beside the running one and waits; the
// page takes it at a safe moment, never mixing files of two versions:
// - at the next start, before the game starts: the waiting version is activated and the page
//   reloads from it at once, unless another tab of the game is open (it would be taken from
//   under that tab's running game); a page still before its title reloads when another tab
//   takes a new version;
// - during a visit, when the player asks: a notice offers it, and the page reloads from the new
//   version once the store's last copy has ended.
//   velvaneUpdate.start(takeWhenIdle, otherTabOpen)
//                                      at page start -> Promise that resolves when the game may
//                                      start (not while the page reloads into a new version);
//                                      `takeWhenIdle` -> Promise that resolves when the page
//                                      may reload; `otherTabOpen` -> Promise of whether another
//                                      tab of the game holds or waits for the store
//   velvaneUpdate.titleShown(density)  the title is on screen, drawn with the art of `density`
//                                      ("1x" or "2x"): the worker keeps that art only
"use strict";
(function () {
  const supported = "serviceWorker" in navigator && window.isSecureContext;
  let enabled = false;
  let titleReached = false;
  let whenIdle = () => Promise.resolve();
  let reloading = false;
  // A version that was to be taken but neither took control nor failed (it went redundant)
  // keeps the game from starting no longer than this.
  const TAKE_PATIENCE_MS = 30000;

  /// Activates `worker` (waiting) and reloads the page from it once it controls the page.
  /// Resolves if that fails: the worker went redundant, or nothing happened in time.
  function take(worker) {
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (reloading) return;
      reloading = true;
      location.reload();
    });
    worker.postMessage("take");
    return new Promise((failed) => {
      worker.addEventListener("statechange", () => worker.state === "redundant" && failed());
      setTimeout(failed, TAKE_PATIENCE_MS);
    });
  }

  /// A version is waiting: taken before the title (the promise of take()) when no other tab
  /// runs the game, offered after the title.
  function waiting(registration, otherTabOpen) {
    const worker = registration.waiting;
    if (!worker || !registration.active) return null;
    if (!titleReached) return otherTabOpen().then((open) => (open ? null : take(worker)));
    velvaneNotices.updateReady(() => whenIdle().then(() => take(worker)));
    return null;
  }

  function watch(registration) {
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener("statechange", () => {
        if (worker.state === "installed") waiting(registration);
      });
    });
  }

  window.velvaneUpdate = {
    start(takeWhenIdle, otherTabOpen) {
      if (!supported) return Promise.resolve();
      enabled = true;
      whenIdle = takeWhenIdle;
      // Another tab took a new version: a page before its title starts again from it, so that
      // it never runs one version's engine over the other's files.
      navigator.serviceWorker.addEventListener("controllerchange", () => {
        if (titleReached || reloading) return;
        reloading = true;
        location.reload();
      });
      return navigator.serviceWorker.getRegistration()
        .then((registration) => registration && waiting(registration, otherTabOpen))
        .catch(() => {});
    },
    titleShown(density) {
      if (!enabled || titleReached) return;
      titleReached = true;
      navigator.serviceWorker.register("sw.js?density=" + density).then((registration) => {
        watch(registration);
        waiting(registration);
        // register() of the same script asks nothing: ask the server for a new version.
        if (registration.active) return registration.update();
        return undefined;
      }).catch(() => {});
    },
  };
})();
