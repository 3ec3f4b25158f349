// The page's side of the browser build: shows the loading screen while host/web/loader.js
// fetches the engine and the title's files (a retry button when that fails), reads the address
// (?script=URL, ?trace=1, ?fresh=1, ?http-transfer-timeout=SECONDS), opens the persistent store
// (store.js), sizes the canvas at the device pixel ratio, turns pointer events into touches and
// page visibility into background/foreground and silence, and carries out what the game's host
// asks of the page (trace, title, shots, share, new tabs, copies to persistent storage).
// Notices to the player are notices.js's, new versions update.js's.
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const traceOn = params.get("trace") === "1";
  const fresh = params.get("fresh") === "1";
  const scriptUrl = params.get("script");
  const transferTimeout = params.get("http-transfer-timeout");
  const canvas = document.getElementById("canvas");
  const tracePre = document.getElementById("velvane-trace");
  const message = document.getElementById("velvane-message");
  window.velvaneTrace = [];
  window.velvaneShots = {};
  window.velvaneTimes = { load: performance.now() };

  // ---- Loading: the engine and the title's files first, the rest in the background ----------
  const loading = document.getElementById("velvane-loading");
  const loadingBar = loading.querySelector(".bar > div");
  const loadingText = loading.querySelector(".progress");
  const megabytes = (n) => (n / 1048576).toFixed(1);
  function showProgress(got, total) {
    const percent = total ? Math.floor((got * 100) / total) : 0;
    loadingBar.style.width = percent + "%";
    loadingText.textContent = got < total
      ? `読み込み中… ${megabytes(got)} / ${megabytes(total)} MB（${percent}%）`
      : "まもなく始まります…";
  }
  function showFailure(error) {
    console.warn("velvane: download failed:", error && error.message ? error.message : error);
    loading.classList.add("failed");
  }
  let engineScriptFailed = false;
  function loadEngineScript() {
    engineScriptFailed = false;
    const script = document.createElement("script");
    script.src = "velvane.js";
    script.async = true;
    script.onerror = () => {
      script.remove();
      engineScriptFailed = true;
      showFailure(new Error("velvane.js did not load"));
    };
    document.body.appendChild(script);
  }
  loading.querySelector("button").addEventListener("click", () => {
    loading.classList.remove("failed");
    loader.retry();
    if (engineScriptFailed) loadEngineScript();
  });
  const manifest = JSON.parse(document.getElementById("velvane-packages").textContent);
  const loader = window.createVelvaneLoader(manifest, {
    // The engine draws the doubled art when a design point is at least 1.5 frame pixels.
    highDensity: (() => {
      const [w, h] = framePixels();
      return Math.min(w / 640, h / 1136) >= 1.5;
    })(),
    onProgress: showProgress,
    onFailure: showFailure,
    log: (text) => console.log(text),
  });
  loader.onArrival(() => {
    if (started) Module._velvane_package_arrived();
  });
  let started = false;

  function say(text) {
    message.textContent = text;
    message.style.display = "block";
  }

  /// The canvas's size in device pixels (CSS size times the device pixel ratio).
  function framePixels() {
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    return [Math.max(1, Math.round(box.width * ratio)), Math.max(1, Math.round(box.height * ratio))];
  }

  const page = {
    trace(line) {
      window.velvaneTrace.push(line);
      if (tracePre) tracePre.textContent += line + "\n";
      if (!window.velvaneTimes.firstFrame) window.velvaneTimes.firstFrame = performance.now();
      if (!window.velvaneTimes.title && line.includes('"host.sendScreen"') && line.includes("トップ"))
        window.velvaneTimes.title = performance.now();
    },
    scriptEnded(error) {
      document.title = error ? "velvane: error: " + error : "velvane: done";
    },
    shot(name) {
      window.velvaneShots[name] = canvas.toDataURL("image/png");
    },
    share(text) {
      if (navigator.share) {
        navigator.share({ text }).catch(() => {});
      } else {
        window.open("https://twitter.com/intent/tweet?text=" + encodeURIComponent(text),
                    "_blank", "noopener");
      }
    },
    open(url) {
      window.open(url, "_blank", "noopener");
    },
    persist() {
      velvaneStore.copy().then(() => Module._velvane_persisted(1), (error) => {
        console.warn("velvane: progress not stored:", error.message);
        velvaneNotices.storageLost(error.why);
        Module._velvane_persisted(0);
      });
    },
    screen(name) {
      if (name === "トップ") velvaneUpdate.titleShown(loader.density);
      // A first cleared question is worth keeping: ask the browser not to evict the store.
      if (name.startsWith("正解")) velvaneStore.askToKeep();
    },
  };

  function removeStore() {
    for (const name of ["store.sqlite", "store.sqlite-wal", "store.sqlite-shm",
                        "store.sqlite-journal"]) {
      try { FS.unlink("/data/" + name); } catch (e) { /* not there */ }
    }
  }

  // A new version waiting from an earlier visit is taken before the game starts, unless another
  // tab runs the game.
  const updating = scriptUrl ? Promise.resolve()
    : velvaneUpdate.start(() => velvaneStore.idle(), () => velvaneStore.openElsewhere());

  function setUp() {
    Module.addRunDependency("velvane-update");
    updating.then(() => Module.removeRunDependency("velvane-update"));
    Module.addRunDependency("velvane-assets");
    loader.install(FS, "/assets").then(() => Module.removeRunDependency("velvane-assets"));
    // The store's lock is asked for once the update is decided, so that the question "is
    // another tab open?" never sees this tab's own request.
    Module.addRunDependency("velvane-store");
    updating.then(() => velvaneStore.open(FS, velvaneNotices.otherTab)).then(({ persistent, why }) => {
      if (!persistent) velvaneNotices.storageLost(why);
      if (fresh) removeStore();
      const [w, h] = framePixels();
      Module.arguments.push("--frame", w + "x" + h,
                            "--app-info-base", new URL("./", location.href).href);
      if (traceOn) Module.arguments.push("--trace");
      if (!persistent) Module.arguments.push("--memory-store");
      if (transferTimeout) Module.arguments.push("--http-transfer-timeout", transferTimeout);
      Module.removeRunDependency("velvane-store");
    });

    if (scriptUrl) {
      Module.addRunDependency("velvane-script");
      fetch(scriptUrl, { cache: "no-store" })
        .then((r) => {
          if (!r.ok) throw new Error("HTTP " + r.status);
          return r.text();
        })
        .then((text) => {
          FS.writeFile("/script.jsonl", text);
          Module.arguments.push("--script", "/script.jsonl");
          Module.removeRunDependency("velvane-script");
        })
        .catch((e) => {
          const why = "cannot fetch the script " + scriptUrl + ": " + e.message;
          page.scriptEnded(why);
          say(why);
        });
    }
  }

  // ---- Touches: fingers (and a mouse) as touches in canvas pixels ----------------------------
  const phases = { pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3 };
  const active = new Set();
  let audioUnlocked = false;
  function unlockAudio() {
    // Browsers start sound only from a user's gesture; the music the game started plays now.
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === "suspended") context.resume();
    audioUnlocked = context && context.state !== "suspended";
  }
  for (const type of Object.keys(phases)) {
    canvas.addEventListener(type, (event) => {
      event.preventDefault();
      if (!started) return;
      if (type === "pointerdown") {
        active.add(event.pointerId);
        try { canvas.setPointerCapture(event.pointerId); } catch (e) { /* gone already */ }
        if (!audioUnlocked) unlockAudio();
      } else if (!active.has(event.pointerId)) {
        return;
      }
      if (type === "pointerup" || type === "pointercancel") active.delete(event.pointerId);
      const box = canvas.getBoundingClientRect();
      const x = (event.clientX - box.left) * canvas.width / box.width;
      const y = (event.clientY - box.top) * canvas.height / box.height;
      Module._velvane_touch(phases[type], event.pointerId % 1000000, x, y);
    }, { passive: false });
  }
  // A drag never scrolls or zooms the page; the page's own buttons still take a tap.
  for (const type of ["touchstart", "touchmove", "gesturestart", "dblclick"])
    document.addEventListener(type, (event) => {
      if (!(event.target.closest && event.target.closest("button"))) event.preventDefault();
    }, { passive: false });

  // A hidden page is silent: its audio stops (and with it the mixer's work) until it shows again.
  let silencedByHiding = false;
  document.addEventListener("visibilitychange", () => {
    if (started) Module._velvane_visibility(document.hidden ? 1 : 0);
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (document.hidden && context.state === "running") {
      silencedByHiding = true;
      context.suspend();
    } else if (!document.hidden && silencedByHiding) {
      silencedByHiding = false;
      context.resume();
    }
  });
  let resizeQueued = false;
  window.addEventListener("resize", () => {
    if (!started || resizeQueued) return;
    resizeQueued = true;
    requestAnimationFrame(() => {
      resizeQueued = false;
      const [w, h] = framePixels();
      if (w !== canvas.width || h !== canvas.height) Module._velvane_resize(w, h);
    });
  });

  window.Module = {
    canvas,
    velvanePage: page,
    velvaneLoader: loader,
    arguments: [],
    preRun: [setUp],
    instantiateWasm(imports, done) {
      loader.engine.then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => done(result.instance, result.module),
              (error) => showFailure(error));
      return {};
    },
    onRuntimeInitialized() {
      started = true;
      window.velvaneTimes.started = performance.now();
      // main() has run: the game draws its first frame on the next animation frame, and the
      // rest of the files start to come while the title shows.
      requestAnimationFrame(() => requestAnimationFrame(() => {
        loading.hidden = true;
        window.velvaneTimes.background = performance.now();
        loader.startBackground();
      }));
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      page.scriptEnded("the game stopped: " + what);
      say("The game stopped: " + what);
    },
  };

  loadEngineScript();
})();
