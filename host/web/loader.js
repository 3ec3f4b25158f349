// The page's loader: fetches the engine (velvane.wasm) and the asset packages that
// host/web/pack-assets.mjs made, and puts their files into the game's file system.
//
// The title's packages and the engine are fetched at once, with their bytes counted for the
// loading screen; the game starts when they are in. Every other file of every package is
// there from the start too, as a file of its real size whose bytes are not in yet; the rest of
// the packages come one after another in the background once the page says so. A file read
// before its package arrived is no different for the game: the read fetches that package
// there and then (a synchronous request: the one moment the player waits), and the next stage
// is moved to the front of the queue. A package that fails in the background is fetched again
// later; one the title needs reports the failure so that the page can offer a retry.
"use strict";
window.createVelvaneLoader = function (manifest, { highDensity, onProgress, onFailure, log }) {
  const EIO = 29; // the file system's "input/output error"
  const packages = manifest.packages.filter((p) => p.density === "any" ||
                                                   p.density === (highDensity ? "2x" : "1x"));
  const byName = new Map(manifest.packages.map((p) => [p.name, p]));
  const state = new Map(); // package name -> { bytes (when in), nodes: [], fetching }
  for (const p of manifest.packages) state.set(p.name, { bytes: null, nodes: [], read: false });
  const boot = packages.filter((p) => p.boot);
  let queue = packages.filter((p) => !p.boot).map((p) => p.name);
  let backgroundOn = false, backgroundBusy = false, retryTimer = 0;
  const arrivals = [];

  // ---- Bytes counted for the loading screen ---------------------------------------------------
  const total = manifest.engineBytes + boot.reduce((sum, p) => sum + p.bytes, 0);
  let received = 0;
  const count = (n) => {
    received += n;
    onProgress(Math.min(received, total), total);
  };

  /// The whole body of `url`, counting its bytes as they come (a failed try takes them back).
  async function fetchBytes(url, expected, counted) {
    let got = 0;
    try {
      const response = await fetch(url);
      if (!response.ok) throw new Error(url + ": HTTP " + response.status);
      const reader = response.body.getReader();
      let body = new Uint8Array(expected);
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (got + value.length > body.length) {
          const larger = new Uint8Array(Math.max(body.length * 2, got + value.length));
          larger.set(body.subarray(0, got));
          body = larger;
        }
        body.set(value, got);
        got += value.length;
        if (counted) count(value.length);
      }
      return got === body.length ? body : body.slice(0, got);
    } catch (error) {
      if (counted) count(-got);
      throw error;
    }
  }

  // ---- The title's packages and the engine: fetched at once, retried on the page's word -------
  const tasks = [];
  function task(run) {
    const t = { run, promise: null, done: null, failed: false };
    t.promise = new Promise((resolve) => { t.done = resolve; });
    const attempt = () => {
      t.failed = false;
      run().then(t.done, (error) => {
        t.failed = true;
        onFailure(error);
      });
    };
    t.attempt = attempt;
    tasks.push(t);
    attempt();
    return t.promise;
  }
  const engine = task(() => fetchBytes("velvane.wasm", manifest.engineBytes, true));
  const bootBytes = boot.map((p) => task(() => fetchBytes(p.url, p.bytes, true)));

  // ---- Files whose bytes come later ------------------------------------------------------------
  let FS = null;
  let baseOps = null, lazyOps = null;

  function fill(name, bytes) {
    const s = state.get(name);
    if (s.bytes) return;
    s.bytes = bytes;
    const p = byName.get(name);
    p.files.forEach(([, offset, size], i) => {
      const node = s.nodes[i];
      if (node) node.contents = bytes.subarray(offset, offset + size);
    });
    for (const listener of arrivals) listener(name);
  }

  /// Fetches a package there and then, for a read that cannot wait.
  function fetchNow(name, why) {
    const p = byName.get(name);
    log(`velvane: waited for the package ${name} (${why})`);
    const xhr = new XMLHttpRequest();
    xhr.open("GET", p.url, false);
    xhr.overrideMimeType("text/plain; charset=x-user-defined");
    try {
      xhr.send(null);
    } catch (e) {
      return false;
    }
    if (xhr.status !== 200) return false;
    const text = xhr.responseText;
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    fill(name, bytes);
    return true;
  }

  function reached(name) {
    const s = state.get(name);
    if (s.read) return;
    s.read = true;
    // The stage after the one being played comes next.
    const m = /^stage-(\d+)(@.x)?$/.exec(name);
    if (m) {
      const next = "stage-" + String(Number(m[1]) + 1).padStart(m[1].length, "0");
      for (const p of packages) if (p.name.replace(/@.x$/, "") === next) want(p.name);
    }
  }

  function ensure(node) {
    if (node.contents) return;
    const name = node.velvanePackage;
    if (!fetchNow(name, FS.getPath(node))) throw new FS.ErrnoError(EIO);
  }

  function makeNode(path, size, name) {
    const slash = path.lastIndexOf("/");
    const dir = path.slice(0, slash);
    FS.mkdirTree(dir);
    const node = FS.createFile(dir, path.slice(slash + 1), {}, true, false);
    if (!baseOps) {
      baseOps = node.stream_ops;
      lazyOps = Object.assign({}, baseOps, {
        read(stream, ...rest) {
          ensure(stream.node);
          reached(stream.node.velvanePackage);
          return baseOps.read(stream, ...rest);
        },
        mmap(stream, ...rest) {
          ensure(stream.node);
          return baseOps.mmap(stream, ...rest);
        },
      });
    }
    node.velvanePackage = name;
    node.contents = null;
    Object.defineProperty(node, "usedBytes", {
      get() { return this.contents ? this.contents.length : size; },
      set() { /* read-only */ },
    });
    node.stream_ops = lazyOps;
    return node;
  }

  // ---- The background queue -------------------------------------------------------------------
  function want(name) {
    if (state.get(name).bytes) return;
    queue = [name, ...queue.filter((n) => n !== name)];
    pump();
  }

  function pump() {
    if (!backgroundOn || backgroundBusy) return;
    queue = queue.filter((n) => !state.get(n).bytes);
    if (!queue.length) return;
    const name = queue[0];
    backgroundBusy = true;
    fetchBytes(byName.get(name).url, byName.get(name).bytes, false).then((bytes) => {
      backgroundBusy = false;
      fill(name, bytes);
      pump();
    }, () => {
      backgroundBusy = false;
      clearTimeout(retryTimer);
      retryTimer = setTimeout(pump, 3000);
    });
  }
  window.addEventListener("online", () => pump());

  return {
    /// The art this page draws, "1x" or "2x".
    density: highDensity ? "2x" : "1x",
    /// The engine's bytes (resolves once fetched; a failure waits for retry()).
    engine,
    /// Fetches again whatever failed of the title's part.
    retry() {
      for (const t of tasks) if (t.failed) t.attempt();
    },
    /// Makes every file under `root` and resolves when the title's files are in.
    install(fileSystem, root) {
      FS = fileSystem;
      for (const p of manifest.packages)
        state.get(p.name).nodes = p.files.map(([path, , size]) =>
          makeNode(root + "/" + path, size, p.name));
      return Promise.all(bootBytes).then((list) => list.forEach((bytes, i) => fill(boot[i].name, bytes)));
    },
    /// Starts fetching the rest in the background.
    startBackground() {
      backgroundOn = true;
      pump();
    },
    /// True while the file at `path` (a full path) waits for its package.
    isPending(path) {
      const node = FS && FS.analyzePath(path).object;
      return !!(node && node.velvanePackage && !node.contents);
    },
    /// Moves the package of `path` to the front of the queue.
    wantFile(path) {
      const node = FS && FS.analyzePath(path).object;
      if (node && node.velvanePackage) want(node.velvanePackage);
    },
    onArrival(listener) { arrivals.push(listener); },
    /// Names of the packages in and of those still to come (for tests and the bench).
    status() {
      const inNow = [], toCome = [];
      for (const p of packages) (state.get(p.name).bytes ? inNow : toCome).push(p.name);
      return { in: inNow, toCome };
    },
  };
};
