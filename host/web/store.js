// The player's store in the browser. The game's files under /data (the SQLite store) live in
// the page's memory file system; this file loads them from IndexedDB at the start and copies
// what changed back after each write. One tab at a time holds the store (a Web Lock): a second
// tab waits, with a notice, until the first one closes, so neither overwrites the other.
//   velvaneStore.open(FS, waiting)  -> Promise<{persistent, why}>: lock, then load; `waiting(bool)`
//                                     says while another tab holds the lock
//   velvaneStore.copy()             -> Promise: resolves once IndexedDB holds every file; rejects
//                                     with {why: "full" | "failed" | "refused"} otherwise
//   velvaneStore.idle()             -> Promise: resolves when no copy is under way
//   velvaneStore.openElsewhere()    -> Promise<bool>: another tab holds or waits for the lock
//                                     (asked before this tab asks for it)
//   velvaneStore.askToKeep()        asks the browser once to keep the storage (no eviction)
// A copy that fails leaves IndexedDB as it was and the files in memory: the next copy writes
// them. The database keeps the layout Emscripten's IDBFS used, so earlier progress is read.
"use strict";
(function () {
  const ROOT = "/data";
  const DB_NAME = "/data";
  const DB_VERSION = 21;
  const FILES = "FILE_DATA";
  const LOCK = "velvane-store";
  // An IndexedDB request that answers nothing in this long is taken as failed; a late answer
  // still counts when it comes.
  const PATIENCE_MS = 10000;

  let fs = null;
  let database = null;     // the open connection, or null (opened again at the next copy)
  const kept = new Map();  // path -> bytes IndexedDB holds for it
  let persistent = false;
  let running = Promise.resolve();

  const failure = (why, cause) => ({ why, message: String((cause && cause.message) || cause || why) });
  const isQuota = (error) => error && (error.name === "QuotaExceededError" ||
                                       /quota/i.test(String(error.message)));

  function withPatience(promise, what) {
    let timer;
    return Promise.race([
      promise,
      new Promise((_, reject) => { timer = setTimeout(() => reject(failure("failed", what + " never answered")), PATIENCE_MS); }),
    ]).finally(() => clearTimeout(timer));
  }

  function openDatabase() {
    if (database) return Promise.resolve(database);
    return withPatience(new Promise((resolve, reject) => {
      let request;
      try {
        request = window.indexedDB.open(DB_NAME, DB_VERSION);
      } catch (e) {
        reject(failure("refused", e));
        return;
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(FILES)
          ? request.transaction.objectStore(FILES) : db.createObjectStore(FILES);
        if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", { unique: false });
      };
      request.onsuccess = () => {
        const db = request.result;
        // Closed under the game (site data cleared, the browser's own reasons): the next copy
        // opens it again and writes every file.
        db.onclose = () => { if (database === db) { database = null; kept.clear(); } };
        db.onversionchange = () => db.close();
        database = db;
        resolve(db);
      };
      request.onerror = (event) => {
        event.preventDefault();
        reject(failure(isQuota(request.error) ? "full" : "refused", request.error));
      };
      request.onblocked = () => reject(failure("failed", "the database is held open elsewhere"));
    }), "opening the database");
  }

  /// Runs `fill(store)` in one transaction; resolves on its completion, rejects on its error,
  /// its abort (where a full quota lands) or a closed connection.
  function transaction(mode, fill) {
    return openDatabase().then((db) => withPatience(new Promise((resolve, reject) => {
      let tx;
      try {
        tx = db.transaction([FILES], mode);
      } catch (e) {
        if (database === db) { database = null; kept.clear(); }
        reject(failure("failed", e));
        return;
      }
      let result;
      tx.oncomplete = () => resolve(result);
      tx.onerror = (event) => event.preventDefault(); // its abort follows with the reason
      tx.onabort = () => reject(failure(isQuota(tx.error) ? "full" : "failed", tx.error || "aborted"));
      try {
        result = fill(tx.objectStore(FILES));
      } catch (e) {
        try { tx.abort(); } catch (ignored) { /* ended already */ }
        reject(failure("failed", e));
      }
    }), "a copy to IndexedDB"));
  }

  /// Every file under /data: path -> {mode, bytes} (directories without bytes).
  function localFiles() {
    const files = new Map();
    const walk = (dir) => {
      for (const name of fs.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const path = dir + "/" + name;
        const stat = fs.stat(path);
        if (fs.isDir(stat.mode)) {
          files.set(path, { mode: stat.mode });
          walk(path);
        } else if (fs.isFile(stat.mode)) {
          files.set(path, { mode: stat.mode, bytes: fs.readFile(path) });
        }
      }
    };
    walk(ROOT);
    return files;
  }

  const same = (a, b) => a && b && a.length === b.length && a.every((x, i) => x === b[i]);

  function load() {
    return transaction("readonly", (store) => {
      const entries = [];
      store.openCursor().onsuccess = (event) => {
        const cursor = event.target.result;
        if (!cursor) return;
        entries.push([cursor.key, cursor.value]);
        cursor.continue();
      };
      return entries;
    }).then((entries) => {
      entries.sort(([a], [b]) => (a < b ? -1 : 1)); // folders before what they hold
      for (const [path, entry] of entries) {
        if (typeof path !== "string" || !path.startsWith(ROOT + "/") || !entry) continue;
        if (fs.isDir(entry.mode)) {
          fs.mkdirTree(path);
        } else if (entry.contents) {
          const bytes = new Uint8Array(entry.contents);
          fs.writeFile(path, bytes);
          kept.set(path, bytes);
        }
      }
    });
  }

  function copyNow() {
    const files = localFiles();
    const changed = [...files].filter(([path, file]) => !file.bytes || !same(file.bytes, kept.get(path)));
    const gone = [...kept.keys()].filter((path) => !files.has(path));
    if (changed.length === 0 && gone.length === 0) return Promise.resolve();
    return transaction("readwrite", (store) => {
      const now = new Date();
      for (const [path, file] of changed) {
        const entry = { timestamp: now, mode: file.mode };
        if (file.bytes) entry.contents = file.bytes;
        store.put(entry, path);
      }
      for (const path of gone) store.delete(path);
    }).then(() => {
      for (const [path, file] of changed) if (file.bytes) kept.set(path, file.bytes);
      for (const path of gone) kept.delete(path);
    });
  }

  /// Waits for the store's lock (calls `waiting(true)` while another tab holds it); resolves
  /// when this tab holds it, for as long as the page lives.
  function lock(waiting) {
    if (!navigator.locks) return Promise.resolve();
    return new Promise((granted) => {
      const hold = () => { granted(); return new Promise(() => {}); };
      navigator.locks.request(LOCK, { ifAvailable: true }, (held) => {
        if (held) return hold();
        waiting(true);
        navigator.locks.request(LOCK, () => { waiting(false); return hold(); });
        return undefined;
      }).catch(() => granted());
    });
  }

  window.velvaneStore = {
    open(fileSystem, waiting) {
      fs = fileSystem;
      fs.mkdir(ROOT);
      if (!window.indexedDB) return Promise.resolve({ persistent: false, why: "refused" });
      return lock(waiting)
        .then(load)
        .then(() => { persistent = true; return { persistent, why: null }; },
              (e) => ({ persistent: false, why: e.why || "refused", message: e.message }));
    },
    copy() {
      if (!persistent) return Promise.reject(failure("refused", "no persistent storage"));
      const next = running.then(copyNow, copyNow);
      running = next.catch(() => {});
      return next;
    },
    idle: () => running,
    openElsewhere() {
      if (!navigator.locks || !navigator.locks.query) return Promise.resolve(false);
      return navigator.locks.query()
        .then(({ held = [], pending = [] }) => [...held, ...pending].some((l) => l.name === LOCK))
        .catch(() => false);
    },
    askToKeep() {
      if (this.asked || !navigator.storage || !navigator.storage.persist) return;
      this.asked = true;
      navigator.storage.persisted().then((already) => already || navigator.storage.persist())
        .catch(() => {});
    },
  };
})();
