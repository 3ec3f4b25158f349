// The first load in headless Chromium with phone emulation: the loading screen from the first
// paint with the bytes that came, a failed download's message and retry, and a file the game
// reads before its package arrived; the catalogue tool checking texts against the browser's
// font subset.
//   node --test tests/web/loading.test.mjs   (scripts/test runs it through tests/web/run)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import {
  desktop, launch, open, phonePage, root, serveFault, siteOrigin, tap, waitForTrace, work,
} from "./support.mjs";

// ---- The first load: a loading screen, a retry after a failed download, files fetched late ---

/// The loading screen's state: shown, its background colour, its text, the failure's button.
const loadingScreen = (page) => page.evaluate(() => {
  const el = document.getElementById("velvane-loading");
  return { shown: !el.hidden && getComputedStyle(el).display !== "none",
           colour: getComputedStyle(el).backgroundColor, text: el.innerText,
           failed: el.classList.contains("failed") };
});

test("a slow first load shows the title's colour and the bytes that came, then the title", async () => {
  const browser = await launch(join(work, "profile-slow"));
  try {
    const page = await phonePage(browser);
    const cdp = await page.createCDPSession();
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false, latency: 100, downloadThroughput: 1_000_000, uploadThroughput: 1_000_000 });
    await page.goto(`${siteOrigin()}/?trace=1&fresh=1`, { waitUntil: "domcontentloaded" });
    const first = await loadingScreen(page);
    assert.ok(first.shown, "the loading screen shows from the first paint");
    assert.equal(first.colour, "rgb(255, 211, 226)");
    await page.waitForFunction(() => /[1-9][0-9]*%/.test(document.getElementById("velvane-loading").innerText),
                               { timeout: 20000, polling: 50 });
    const later = await loadingScreen(page);
    assert.match(later.text, /読み込み中… [0-9.]+ \/ [0-9.]+ MB（[0-9]+%）/);
    await tap(page, "image/top/btn_start.png");
    assert.equal((await loadingScreen(page)).shown, false, "the title replaces the loading screen");
  } finally {
    await browser.close();
  }
});

test("a failed download says so in Japanese and its retry button brings the title", async () => {
  for (const file of ["/velvane.wasm", "/pkg/title.data", "/velvane.js"]) {
    // A profile of its own each: the service worker of a visit that reached the title would
    // serve the next visit.
    const browser = await launch(join(work, "profile-failing" + file.replace(/\W/g, "-")));
    let failing = true;
    serveFault(file, (req, res, serve) => (failing ? res.writeHead(503).end() : serve()));
    try {
      const page = await phonePage(browser);
      await page.goto(`${siteOrigin()}/?trace=1&fresh=1`);
      await page.waitForFunction(() => document.getElementById("velvane-loading").classList.contains("failed"),
                                 { timeout: 20000, polling: 50 });
      const screen = await loadingScreen(page);
      assert.ok(screen.shown, file);
      assert.match(screen.text, /読み込みに失敗しました/, file);
      assert.match(screen.text, /もう一度読み込む/, file);
      failing = false;
      await page.tap("#velvane-loading button");
      await tap(page, "image/top/btn_start.png");
    } finally {
      serveFault(file, null);
      await browser.close();
    }
  }
});

test("a screen whose files have not arrived yet fetches them when it opens them", async () => {
  const browser = await launch(join(work, "profile-late"));
  try {
    // The page's background fetch of the list's images (and so of the font after it) is held
    // back for good; the game's own read of them, after the start button is tapped, gets them.
    // (The service worker's copies pass: the page does not use them.)
    const held = [];
    let holding = true;
    // The phone's page draws the doubled art: the list's images come in its @2x package.
    for (const file of ["/pkg/list@2x.data", "/pkg/font.data"])
      serveFault(file, (req, res, serve) =>
        (holding && !/sw\.js$/.test(req.headers.referer || "") ? held.push(res) : serve()));
    const page = await phonePage(browser);
    await page.setBypassServiceWorker(true);
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    await open(page, { trace: "1", fresh: "1" }, "(t) => t.some((e) => e.call === 'host.sendScreen')");
    while (!held.length) await new Promise((r) => setTimeout(r, 50));
    holding = false;
    await tap(page, "image/top/btn_start.png");
    await waitForTrace(page, "(t) => t.some((e) => e.call === 'host.sendScreen' && e.args[0] === 'ステージ選択')");
    const waited = (name) => lines.some((l) => l.startsWith(`velvane: waited for the package ${name} `));
    assert.ok(waited("list@2x"), lines.join("\n"));
    assert.ok(waited("font"));
    // The list's header shows the house ad: its image comes with the list, so the list never
    // waits for the play screens' package.
    await new Promise((r) => setTimeout(r, 1500));
    assert.ok(!waited("play") && !waited("play@2x"), lines.join("\n"));
    for (const res of held) res.destroy();
  } finally {
    serveFault("/pkg/list@2x.data", null);
    serveFault("/pkg/font.data", null);
    await browser.close();
  }
});

test("the catalogue tool names a character the browser's font subset lacks and the game's has", () => {
  const tool = join(dirname(desktop), "tools/velvane-catalogue");
  const subset = join(root, "build-web/cmake/packed/fonts/logotypejp_mp_b_1.1.ttf");
  const check = (file) => {
    try {
      return { status: 0, out: execFileSync(tool, ["check", "--assets", join(root, "assets"),
                                                   "--browser-font", subset, file]).toString() };
    } catch (e) {
      return { status: e.status, out: e.stdout.toString() };
    }
  };
  assert.deepEqual(check(join(root, "assets/data/Stage.json")), { status: 0, out: "" });
  // 鬱 (JIS level 2) is in the game's font but neither in the game's texts nor the reserve.
  const file = join(work, "level2.json");
  writeFileSync(file, readFileSync(join(root, "assets/data/Stage.json"), "utf8").replace("彼の部屋", "彼の鬱部屋"));
  const result = check(file);
  assert.equal(result.status, 1);
  assert.match(result.out, /stage 1: "stageName" has characters the browser's font lacks: U\+9B31 \(鬱\)/);
});
