// The page's side of the browser build: reads the address (?script=URL, ?trace=1, ?fresh=1,
// ?http-transfer-timeout=SECONDS), mounts the persistent store, sizes the canvas at the device
// pixel ratio, turns pointer events into touches and page visibility into background/foreground,
// and carries out what the game's host asks of the page (trace, title, shots, share, new tabs, copies to persistent storage).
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

  let storePersistent = true;
  let storageWarned = false;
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
      if (!storePersistent) {
        Module._velvane_persisted(0);
        return;
      }
      FS.syncfs(false, (error) => {
        if (error && !storageWarned) {
          storageWarned = true;
          console.warn("velvane: the browser refused to store progress:", error);
        }
        Module._velvane_persisted(error ? 0 : 1);
      });
    },
  };

  function removeStore() {
    for (const name of ["store.sqlite", "store.sqlite-wal", "store.sqlite-shm",
                        "store.sqlite-journal"]) {
      try { FS.unlink("/data/" + name); } catch (e) { /* not there */ }
    }
  }

  function setUp() {
    FS.mkdir("/data");
    Module.addRunDependency("velvane-store");
    const mounted = (() => {
      try {
        FS.mount(FS.filesystems.IDBFS, {}, "/data");
        return true;
      } catch (e) {
        return false;
      }
    })();
    const storeReady = (error) => {
      if (error || !mounted) storePersistent = false;
      if (fresh) removeStore();
      const [w, h] = framePixels();
      Module.arguments.push("--frame", w + "x" + h,
                            "--app-info-base", new URL("./", location.href).href);
      if (traceOn) Module.arguments.push("--trace");
      if (!storePersistent) Module.arguments.push("--memory-store");
      if (transferTimeout) Module.arguments.push("--http-transfer-timeout", transferTimeout);
      Module.removeRunDependency("velvane-store");
    };
    if (mounted) FS.syncfs(true, storeReady);
    else storeReady(new Error("no persistent file system"));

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
  // A drag never scrolls or zooms the page.
  for (const type of ["touchstart", "touchmove", "gesturestart", "dblclick"])
    document.addEventListener(type, (event) => event.preventDefault(), { passive: false });

  document.addEventListener("visibilitychange", () => {
    if (started) Module._velvane_visibility(document.hidden ? 1 : 0);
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
    arguments: [],
    preRun: [setUp],
    onRuntimeInitialized() {
      started = true;
      window.velvaneTimes.started = performance.now();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      page.scriptEnded("the game stopped: " + what);
      say("The game stopped: " + what);
    },
  };

  if ("serviceWorker" in navigator && window.isSecureContext && !scriptUrl)
    navigator.serviceWorker.register("sw.js").catch(() => {});
})();
