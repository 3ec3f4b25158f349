// The page's life on a phone: a deployed version reaching a returning player whole, two tabs
// of the game keeping each other's writes, storage that fails or is missing, and silence
// while the page is hidden.
//   node --test tests/web/lifecycle.test.mjs   (scripts/test runs it through tests/web/run)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, readFileSync, readdirSync, rmSync, statSync, utimesSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join, relative } from "node:path";
import { deflateSync } from "node:zlib";
import {
  launch, open, phonePage, root, site, siteOrigin, stageOneQuestionOne, tap, traceOf, waitForTrace, work, written,
} from "./support.mjs";

const titleShown = "(t) => t.some((e) => e.call === 'host.sendScreen' && e.args[0] === 'トップ')";
const storeInt = (page, key) => page.evaluate((k) => Module.ccall("velvane_store_int", "number",
                                                                  ["string", "number"], [k, -1]), key);
const notices = (page) => page.evaluate(() => window.velvaneNotices.shown());
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

/// Clears stage 1's question 1 by touch from the title; `second` goes on from its clear to
/// clear question 2.
async function clearByTouch(page, steps = stageOneQuestionOne) {
  for (const [image, at] of steps) {
    await tap(page, image, at);
    await pause(700); // the screen's transition
  }
}
const secondQuestion = [
  ["image/result/clear/btn_close_off.png"], ["image/result/clear/btn_next_off.png"],
  ["image/play/btn_hint_close_off.png"], ["image/illust/stage01.png", [233, 411]],
  ["image/play/btn_answer_off.png"],
];

// ---- Storage -------------------------------------------------------------------------------

test("a full quota fails each write as such, and the next write once space is back keeps them all", async () => {
  const browser = await launch(join(work, "profile-quota"));
  try {
    const page = await phonePage(browser);
    // The browser checks the quota it learnt when the origin first wrote: set it before that.
    const devtools = await page.createCDPSession();
    await devtools.send("Storage.overrideQuotaForOrigin", { origin: siteOrigin(), quotaSize: 1 });
    await page.evaluateOnNewDocument(() => {
      const persist = navigator.storage.persist.bind(navigator.storage);
      window.persistAsked = 0;
      navigator.storage.persist = () => { ++window.persistAsked; return persist(); };
    });
    const asked = () => page.evaluate(() => window.persistAsked);
    await open(page, { trace: "1", fresh: "1" }, titleShown);
    assert.equal(await asked(), 0, "asked to keep the storage before anything was won");
    await clearByTouch(page);
    await waitForTrace(page, "(t) => t.some((e) => e.call === 'store.set' && e.args[0] === 'StageStatus1-2')");
    let trace = await traceOf(page);
    assert.deepEqual(trace.filter((e) => e.call === "store.set").map((e) => e.args),
                     [["StageStatus1-1", 1, false], ["FirstBoot", 0, false], ["StageStatus1-1", 2, false],
                      ["StageStatus1-2", 1, false]]);
    assert.deepEqual(await notices(page), ["storage"]);
    assert.match(await page.$eval("#velvane-notice-storage", (e) => e.textContent), /保存領域が足りない/);

    await devtools.send("Storage.overrideQuotaForOrigin", { origin: siteOrigin() });
    await clearByTouch(page, secondQuestion);
    await waitForTrace(page, "(t) => t.some((e) => e.call === 'store.set' && e.args[0] === 'StageStatus1-2' && e.args[1] === 2)");
    trace = await traceOf(page);
    assert.deepEqual(written(trace, "StageStatus1-2").at(-1).args, ["StageStatus1-2", 2, true]);
    assert.equal(await asked(), 1, "asked to keep the storage after the first clear, and once");

    const again = await open(page, { trace: "1" }, titleShown);
    assert.equal(written(again, "FirstBoot").length, 0, "the next visit started as a first run");
    assert.equal(await storeInt(page, "StageStatus1-1"), 2, "the clear made while the quota was full");
    assert.equal(await storeInt(page, "StageStatus1-2"), 2);
  } finally {
    await browser.close();
  }
});

test("storage the browser refuses or lacks: the game plays from memory and says so once", async () => {
  const cases = {
    "no IndexedDB": () => Object.defineProperty(window, "indexedDB", { value: undefined }),
    "IndexedDB refuses to open": () => {
      IDBFactory.prototype.open = function () { throw new DOMException("refused", "SecurityError"); };
    },
  };
  const browser = await launch(join(work, "profile-refused"));
  try {
    for (const [name, refuse] of Object.entries(cases)) {
      const page = await phonePage(browser);
      await page.evaluateOnNewDocument(refuse);
      await open(page, { trace: "1", fresh: "1" }, titleShown);
      await clearByTouch(page);
      await waitForTrace(page, "(t) => t.some((e) => e.call === 'store.set' && e.args[0] === 'StageStatus1-1')");
      assert.deepEqual(written(await traceOf(page), "StageStatus1-1").map((e) => e.args),
                       [["StageStatus1-1", 1, false], ["StageStatus1-1", 2, false]], name);
      assert.equal(await storeInt(page, "StageStatus1-1"), 2, `${name}: kept in memory`);
      assert.deepEqual(await notices(page), ["storage"], name);
      assert.match(await page.$eval("#velvane-notice-storage", (e) => e.textContent), /保存できません/, name);
      await page.close();
    }
  } finally {
    await browser.close();
  }
});

test("a second tab waits for the first one with a notice, and both tabs' writes survive", async () => {
  const browser = await launch(join(work, "profile-tabs"));
  try {
    const first = await phonePage(browser);
    await open(first, { trace: "1", fresh: "1" }, titleShown);
    const second = await phonePage(browser);
    await second.goto(first.url().replace("&fresh=1", ""));
    await second.waitForFunction(() => window.velvaneNotices && window.velvaneNotices.shown().includes("tab"));
    await pause(1500);
    assert.deepEqual(await traceOf(second), [], "the second tab started a game");

    await first.bringToFront();
    await clearByTouch(first);
    await waitForTrace(first, "(t) => t.some((e) => e.call === 'store.set' && e.args[0] === 'StageStatus1-1' && e.args[2] === true)");
    await first.close();

    await second.bringToFront();
    await waitForTrace(second, titleShown);
    assert.deepEqual(await notices(second), []);
    assert.equal(await storeInt(second, "StageStatus1-1"), 2, "the first tab's clear");
    await tap(second, "image/top/btn_music_on_off.png");
    await waitForTrace(second, "(t) => t.some((e) => e.call === 'store.set' && e.args[0] === 'SoundEnable' && e.args[2] === true)");

    await open(second, { trace: "1" }, titleShown);
    assert.equal(await storeInt(second, "StageStatus1-1"), 2, "the first tab's clear after the second's write");
    assert.equal(await storeInt(second, "SoundEnable"), 0, "the second tab's sound switch");
  } finally {
    await browser.close();
  }
});

// ---- Sound ---------------------------------------------------------------------------------

test("a hidden page is silent and plays again when shown, keeping the sound switch", async () => {
  const browser = await launch(join(work, "profile-sound"));
  try {
    const page = await phonePage(browser);
    await open(page, { trace: "1", fresh: "1" }, titleShown);
    await tap(page, "", [600, 40]); // a touch lets the page start sound
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode &&
                                      Module.SDL2.audioContext.state === "running");
    // Counts the audio callback's buffers and those with sound in them.
    await page.evaluate(() => {
      const node = Module.SDL2.audio.scriptProcessorNode;
      const fill = node.onaudioprocess;
      window.audioOut = { buffers: 0, sounding: 0 };
      node.onaudioprocess = (event) => {
        fill(event);
        window.audioOut.buffers++;
        if (event.outputBuffer.getChannelData(0).some((x) => x !== 0)) window.audioOut.sounding++;
      };
    });
    const listen = async (ms) => {
      await page.evaluate(() => { window.audioOut.buffers = 0; window.audioOut.sounding = 0; });
      await pause(ms);
      return page.evaluate(() => window.audioOut);
    };
    const other = await browser.newPage(); // the tab in front while the game is hidden
    const hide = async () => {
      await other.bringToFront();
      await page.waitForFunction(() => document.hidden);
    };
    const show = async () => {
      await page.bringToFront();
      await page.waitForFunction(() => !document.hidden);
    };

    await show();
    assert.ok((await listen(1500)).sounding > 0, "the music plays while shown");
    await hide();
    assert.deepEqual(await listen(3000), { buffers: 0, sounding: 0 }, "sound while hidden");
    await show();
    assert.ok((await listen(1500)).sounding > 0, "the music plays again when shown");

    await tap(page, "image/top/btn_music_on_off.png"); // sound off
    await pause(1500); // the button's own tap sound ends
    assert.equal((await listen(1000)).sounding, 0, "the music stopped");
    await hide();
    assert.equal((await listen(1500)).sounding, 0, "sound while hidden");
    await show();
    const after = await listen(1500);
    assert.ok(after.buffers > 0, "the audio runs again when shown");
    assert.equal(after.sounding, 0, "the switched-off music stayed off");
  } finally {
    await browser.close();
  }
});

// ---- Updates -------------------------------------------------------------------------------

/// A server like python's http.server or many static hosts: Last-Modified from the file's
/// time, 304 to a matching If-Modified-Since, no Cache-Control (browsers then keep a file
/// fresh for a tenth of its age without asking).
function plainServer(folder) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = join(folder.current, path.endsWith("/") ? path + "index.html" : path);
    let stat;
    try {
      stat = statSync(file);
      if (!stat.isFile() || relative(folder.current, file).startsWith("..")) throw new Error();
    } catch {
      res.writeHead(404).end();
      return;
    }
    const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
    const since = Date.parse(req.headers["if-modified-since"] || "");
    if (since >= modified.getTime()) {
      res.writeHead(304).end();
      return;
    }
    const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                    ".css": "text/css" };
    const type = types[file.slice(file.lastIndexOf("."))] || "application/octet-stream";
    res.writeHead(200, { "Content-Type": type, "Last-Modified": modified.toUTCString() });
    res.end(readFileSync(file));
  });
  return new Promise((done) => server.listen(0, "127.0.0.1", () => done(server)));
}

/// A PNG of `width` x `height` in one colour, `size` bytes long (a text chunk fills it up).
function plainPng(width, height, [r, g, b], size) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const x of bytes) c = crcTable[(c ^ x) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 3; // a palette
  const rows = deflateSync(Buffer.alloc((width + 1) * height), { level: 9 });
  const parts = [Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header),
                 chunk("PLTE", Buffer.from([r, g, b])), chunk("IDAT", rows)];
  const end = chunk("IEND", Buffer.alloc(0));
  const fill = size - parts.reduce((n, p) => n + p.length, 0) - end.length - 12;
  assert.ok(fill >= 1, "the new art does not fit in the old one's bytes");
  parts.push(chunk("tEXt", Buffer.concat([Buffer.from("Comment\0", "latin1"), Buffer.alloc(fill - 8, 0x20)])));
  return Buffer.concat([...parts, end]);
}

/// A second build of the site: the title art in one colour (in whichever file of the site
/// packs it), the page and its script marked "B", and a service worker for all of that.
function secondBuild(to) {
  cpSync(site, to, { recursive: true });
  // The phone's page draws the doubled art.
  const art = readFileSync(join(root, "assets/2x/image/top/title.png"));
  const width = art.readUInt32BE(16), height = art.readUInt32BE(20);
  const files = [];
  const walk = (dir) => {
    for (const e of readdirSync(dir, { withFileTypes: true }))
      e.isDirectory() ? walk(join(dir, e.name)) : files.push(join(dir, e.name));
  };
  walk(to);
  let replaced = 0;
  for (const file of files) {
    const bytes = readFileSync(file);
    const at = bytes.indexOf(art);
    if (at < 0) continue;
    plainPng(width, height, [255, 0, 255], art.length).copy(bytes, at);
    writeFileSync(file, bytes);
    ++replaced;
  }
  assert.equal(replaced, 1, "the title art is packed in one file of the site");
  const index = join(to, "index.html");
  writeFileSync(index, readFileSync(index, "utf8").replace("<head>", '<head>\n<meta name="velvane-build" content="B">'));
  writeFileSync(join(to, "host.js"), readFileSync(join(to, "host.js"), "utf8") + '\nwindow.velvaneBuild = "B";\n');
  execFileSync("node", [join(root, "host/web/stamp-sw.mjs"), to], { stdio: "pipe" });
}

/// Which build each of the page's files came from ("A"/"B"), and how much of the screen is the
/// second build's title colour.
async function buildsShown(page) {
  const shot = "data:image/png;base64," + (await page.screenshot({ encoding: "base64" }));
  return page.evaluate(async (url) => {
    const image = await createImageBitmap(await (await fetch(url)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    let magenta = 0;
    for (let i = 0; i < data.length; i += 4)
      if (data[i] > 230 && data[i + 1] < 30 && data[i + 2] > 230) ++magenta;
    const share = magenta / (data.length / 4);
    return {
      page: document.querySelector('meta[name="velvane-build"]') ? "B" : "A",
      script: window.velvaneBuild || "A",
      art: share > 0.3 ? "B" : share < 0.01 ? "A" : "mixed " + share,
    };
  }, shot);
}

test("a deployed version reaches a returning player whole, before the title or on their word, a second tab open or not", async () => {
  const builds = { A: join(work, "deploy-a"), B: join(work, "deploy-b") };
  cpSync(site, builds.A, { recursive: true });
  secondBuild(builds.B);
  const served = join(work, "deploy-served");
  // A deploy copies a build over the served folder: new files, new times. The first build's
  // files are ten days old, so a browser keeps them fresh for a day without asking.
  const deploy = (name, age) => {
    rmSync(served, { recursive: true, force: true });
    cpSync(builds[name], served, { recursive: true });
    const when = new Date(Date.now() - age);
    const touch = (dir) => {
      for (const e of readdirSync(dir, { withFileTypes: true }))
        e.isDirectory() ? touch(join(dir, e.name)) : utimesSync(join(dir, e.name), when, when);
    };
    touch(served);
  };
  const folder = { current: served };
  deploy("A", 10 * 24 * 3600 * 1000);
  const server = await plainServer(folder);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch(join(work, "profile-deploy"));
  try {
    const page = await phonePage(browser);
    /// One visit: the page opened (it may reload itself once, to take a new version) until
    /// the title shows; which builds it showed. On a slow machine the reload can come after
    /// the old version's title was reported: the visit then waits for the new page's title.
    const visit = async () => {
      await page.goto(`${base}/?trace=1`);
      for (let tries = 0; ; ++tries) {
        try {
          await page.waitForFunction(new Function("return (" + titleShown + ")((window.velvaneTrace || []).map((l) => JSON.parse(l)));"),
                                     { timeout: 60000, polling: 100 });
          const mark = await page.evaluate(() => (window.velvaneVisitMark = Math.random()));
          await pause(800); // the title's fade
          if (await page.evaluate(() => window.velvaneVisitMark) !== mark) throw new Error("navigated after the title");
          return await buildsShown(page);
        } catch (e) {
          if (tries > 2 || !/context|navigat|attached/i.test(e.message)) throw e;
        }
      }
    };
    const whole = (shown) => shown.page === shown.art && shown.script === shown.art ? shown.art : JSON.stringify(shown);
    const kept = () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return !!(registration && registration.active && !registration.installing && navigator.serviceWorker.controller);
    });

    assert.equal(whole(await visit()), "A");
    await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 30000 });
    assert.ok(await kept());
    assert.equal(whole(await visit()), "A", "a visit with the worker");

    deploy("B", 0);
    // The first visit after the deploy runs the old version whole, learns of the new one and
    // offers it once it is ready; the next start takes it before the title.
    assert.equal(whole(await visit()), "A");
    await page.waitForFunction(() => window.velvaneNotices.shown().includes("update"), { timeout: 60000 });
    assert.equal(whole(await visit()), "B", "the second visit after the deploy");
    assert.equal(whole(await visit()), "B");

    // Deployed again: taken on the player's word, from the notice.
    deploy("A", 0);
    assert.equal(whole(await visit()), "B");
    await page.waitForFunction(() => window.velvaneNotices.shown().includes("update"), { timeout: 60000 });
    const button = await page.$("#velvane-notice-update button:not(.velvane-close)");
    const box = await button.boundingBox();
    const reloaded = page.waitForNavigation({ timeout: 30000 });
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await reloaded;
    await page.waitForFunction(new Function("return (" + titleShown + ")((window.velvaneTrace || []).map((l) => JSON.parse(l)));"),
                               { timeout: 60000, polling: 100 });
    await pause(800);
    assert.equal(whole(await buildsShown(page)), "A", "after the player took the update");

    // Deployed again while a second tab opens: the second tab waits for the first one and
    // takes nothing from under it; the first one keeps its own version's files and, the
    // second tab closed, still takes the new one on the player's word.
    deploy("B", 0);
    assert.equal(whole(await visit()), "A");
    await page.waitForFunction(() => window.velvaneNotices.shown().includes("update"), { timeout: 60000 });
    const other = await phonePage(browser);
    await other.goto(`${base}/?trace=1`);
    await other.waitForFunction(() => window.velvaneNotices && window.velvaneNotices.shown().includes("tab"),
                                { timeout: 30000 });
    await pause(2000);
    const hostScript = () => page.evaluate(async () =>
      (await (await fetch("host.js")).text()).includes("velvaneBuild") ? "B" : "A");
    assert.equal(await hostScript(), "A", "the first tab's files while the second tab waits");
    await other.close();
    await page.bringToFront();
    const again = await page.$("#velvane-notice-update button:not(.velvane-close)");
    const at = await again.boundingBox();
    const taken = page.waitForNavigation({ timeout: 30000 });
    await page.touchscreen.tap(at.x + at.width / 2, at.y + at.height / 2);
    await taken;
    await page.waitForFunction(new Function("return (" + titleShown + ")((window.velvaneTrace || []).map((l) => JSON.parse(l)));"),
                               { timeout: 60000, polling: 100 });
    await pause(800);
    assert.equal(whole(await buildsShown(page)), "B", "the update taken with a second tab open");
  } finally {
    await browser.close();
    server.close();
  }
});
