// The browser build in headless Chromium with phone emulation (390 x 844 CSS pixels, device
// pixel ratio 3, touch): launch, play by touch, progress kept across a reload and a killed
// browser, the app-info fetch, and screens compared with the desktop runner's.
//   node --test tests/web/browser.test.mjs   (scripts/test runs it through tests/web/run)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import {
  desktop, desktopRun, hostCalls, launch, logged, open, phonePage, root, screens, script,
  requested, serveAppInfo, stageOneQuestionOne, tap, traceOf, waitForTrace, work, written,
} from "./support.mjs";

// ---- The tests ------------------------------------------------------------------------------

test("a fresh start reaches the title with the launch's host calls in the desktop's order", async () => {
  const lines = [{ wait: 3 }];
  const expected = desktopRun("launch", lines).trace;
  const browser = await launch(join(work, "profile-launch"));
  try {
    const page = await phonePage(browser);
    const trace = await open(page, { script: script("launch", lines), trace: "1", fresh: "1" });
    assert.equal(await page.title(), "velvane: done");
    assert.ok(screens(trace).includes("トップ"), "the title was never sent");
    assert.deepEqual(hostCalls(trace), hostCalls(expected));
    assert.deepEqual(written(trace, "FirstBoot").map((e) => e.args), [["FirstBoot", 0, true]]);
  } finally {
    await browser.close();
  }
});

test("stage 1 question 1 answered by touch, and its status kept across a reload", async () => {
  const browser = await launch(join(work, "profile-touch"));
  try {
    const page = await phonePage(browser);
    await open(page, { trace: "1", fresh: "1" }, "(t) => t.some((e) => e.call === 'host.sendScreen' && e.args[0] === 'トップ')");
    for (const [image, at] of stageOneQuestionOne) {
      await tap(page, image, at);
      await new Promise((r) => setTimeout(r, 700)); // the screen's transition
    }
    await waitForTrace(page, "(t) => t.some((e) => e.call === 'store.set' && e.args[0] === 'StageStatus1-1' && e.args[1] === 2)");
    const trace = await traceOf(page);
    assert.ok(screens(trace).includes("正解1-1"), screens(trace).join(", "));
    assert.deepEqual(written(trace, "StageStatus1-1").at(-1).args, ["StageStatus1-1", 2, true]);

    const again = await open(page, { trace: "1" }, "(t) => t.some((e) => e.call === 'host.sendScreen')");
    assert.equal(written(again, "FirstBoot").length, 0, "the reload started as a first run");
    assert.equal(await page.evaluate(() => Module.ccall("velvane_store_int", "number",
                                                        ["string", "number"], ["StageStatus1-1", -1])), 2);
  } finally {
    await browser.close();
  }
});

test("a write reported to the trace survives the browser being killed right after", async () => {
  const profile = join(work, "profile-kill");
  const lines = stageOneQuestionOne.map(([image, at]) =>
    image && at ? { tap_in: image, at } : image ? { press: image } : { tap: at });
  const played = [{ wait: 3 }, ...lines.flatMap((l) => [l, { wait: 1 }])];
  let browser = await launch(profile);
  const page = await phonePage(browser);
  await open(page, { script: script("kill", played), trace: "1", fresh: "1" },
             "(t) => t.some((e) => e.call === 'store.set' && e.args[0] === 'StageStatus1-1' && e.args[1] === 2 && e.args[2] === true)");
  browser.process().kill("SIGKILL");
  await new Promise((r) => browser.process().once("exit", r));

  browser = await launch(profile);
  try {
    const later = await phonePage(browser);
    await open(later, { script: script("after-kill", [{ wait: 1 }]), trace: "1" });
    assert.equal(await later.evaluate(() => Module.ccall("velvane_store_int", "number",
                                                         ["string", "number"], ["StageStatus1-1", -1])), 2);
    assert.equal(await later.evaluate(() => Module.ccall("velvane_store_int", "number",
                                                         ["string", "number"], ["StageStatus1-2", -1])), 1);
  } finally {
    await browser.close();
  }
});

test("a served catalogue is used and stored; hostile ones are refused and the title still comes", async () => {
  const escape = (text) => JSON.stringify(text);
  const catalogue = (name) => JSON.stringify([{ stageId: 1, stageName: name, illust: "stage01.png", section: [
    { sectionId: 1, sectionName: "問1", question: "どこ？", answer: "ここ", answer_image: "answer01_01.png",
      hint: "よく見て", answer_x: 100, answer_y: 100, answer_w: 200, answer_h: 200 }] }]);
  const documentWith = (data) => `{"isReview": "0", "version": "1.2.0", "data": ${escape(data)}}`;
  const drip = (req, res) => {
    res.writeHead(200, { "Content-Type": "application/json" });
    const timer = setInterval(() => res.write(" "), 300);
    res.on("close", () => clearInterval(timer));
  };
  const cases = [
    { name: "served", serve: (req, res) => res.writeHead(200, { "Content-Type": "application/json" }).end(documentWith(catalogue("届いたステージ"))), used: true },
    { name: "malformed", serve: (req, res) => res.writeHead(200).end('{"isReview": "0", "data": "[{"'), used: false },
    { name: "redirect", serve: (req, res) => res.writeHead(302, { Location: "/elsewhere.json" }).end(), used: false },
    { name: "oversized", serve: (req, res) => res.writeHead(200).end(documentWith(catalogue("x".repeat(9 << 20)))), used: false },
    // A byte every 0.3 s never falls silent for the read time-out: only the whole response's
    // time-out (2 s here) ends it, in the desktop's words.
    { name: "dripping", serve: drip, query: { "http-transfer-timeout": "2" }, used: false,
      says: "took longer than 2 s" },
  ];
  const browser = await launch(join(work, "profile-catalogue"));
  try {
    for (const c of cases) {
      serveAppInfo(c.serve);
      const page = await phonePage(browser);
      const trace = await open(page, { script: script("catalogue", [{ wait: 4 }]), trace: "1", fresh: "1",
                                       ...c.query });
      await page.close();
      assert.equal(screens(trace)[0], "トップ", c.name);
      if (c.says) assert.ok(logged(trace, c.says), `${c.name}: logs "${c.says}"`);
      assert.equal(logged(trace, "届いたステージ"), c.used, c.name);
      assert.equal(written(trace, "StageJson").length > 0, c.used, c.name);
      if (c.used) assert.equal(written(trace, "StageJson").at(-1).args.at(-1), true, "stored durably");
    }
  } finally {
    serveAppInfo(null);
    await browser.close();
  }
});

// The desktop's software renderer and the browser's WebGL sample images scaled to the phone's
// frame (640 design units to 1170 pixels) differently, so every edge of a text, an outline or a
// scaled image differs by about a pixel: a list full of text measured 96% of its pixels within
// 32 levels and a mean difference of 4.4 levels. The screens must agree within 6 levels on
// average and 93% of their pixels within 32 levels. Another screen, a missing row or panel, a
// shifted layout or a frame of a transition fails that by far; a single small glyph would not.
test("the title, a list and the play screen match the desktop runner's screenshots", async () => {
  const lines = [
    { wait: 3 }, { shot: "title" }, { press: "image/top/btn_start.png" }, { wait: 1 },
    { tap: [320, 866] }, { wait: 1 }, { shot: "list" }, { tap: [320, 866] }, { wait: 1.5 },
    { press: "image/play/alpha_bg.png" }, { wait: 0.3 },
    { press: "image/play/btn_hint_close_off.png" }, { wait: 0.5 }, { shot: "play" },
  ];
  const { shots } = desktopRun("shots", lines);
  const browser = await launch(join(work, "profile-shots"));
  try {
    const page = await phonePage(browser);
    await open(page, { script: script("shots", lines), trace: "1", fresh: "1" });
    assert.equal(await page.title(), "velvane: done");
    for (const name of ["title", "list", "play"]) {
      const desktopShot = "data:image/png;base64," + readFileSync(join(shots, name + ".png")).toString("base64");
      const result = await page.evaluate(async (a, b) => {
        const pixels = async (url) => {
          const image = await createImageBitmap(await (await fetch(url)).blob());
          const canvas = new OffscreenCanvas(image.width, image.height);
          const context = canvas.getContext("2d");
          context.drawImage(image, 0, 0);
          return context.getImageData(0, 0, image.width, image.height);
        };
        const [x, y] = [await pixels(a), await pixels(b)];
        if (x.width !== y.width || x.height !== y.height) return { size: [x.width, x.height, y.width, y.height] };
        let sum = 0, far = 0;
        for (let i = 0; i < x.data.length; i += 4) {
          let worst = 0;
          for (let c = 0; c < 3; ++c) {
            const d = Math.abs(x.data[i + c] - y.data[i + c]);
            sum += d;
            worst = Math.max(worst, d);
          }
          if (worst > 32) ++far;
        }
        const count = x.data.length / 4;
        return { mean: sum / (count * 3), within: 1 - far / count };
      }, window_shot(await page.evaluate((n) => window.velvaneShots[n], name)), desktopShot);
      assert.equal(result.size, undefined, `${name}: sizes differ ${result.size}`);
      console.log(`# ${name}: mean difference ${result.mean.toFixed(2)} levels, ${(result.within * 100).toFixed(2)}% within 32`);
      assert.ok(result.mean <= 6, `${name}: mean difference ${result.mean}`);
      assert.ok(result.within >= 0.93, `${name}: only ${result.within} of the pixels within 32 levels`);
    }
  } finally {
    await browser.close();
  }
});

function window_shot(url) {
  assert.ok(url && url.startsWith("data:image/png"), "no shot from the page");
  return url;
}

test("a script that cannot run is refused with the desktop runner's message, naming its line", async () => {
  const cases = {
    "unknown-command": [{ wait: 1 }, { jump: 3 }],
    "missing-button": [{ wait: 1 }, { press: "image/none.png" }],
  };
  const browser = await launch(join(work, "profile-bad-script"));
  try {
    for (const [name, lines] of Object.entries(cases)) {
      const file = join(work, name + ".jsonl");
      writeFileSync(file, lines.map((l) => JSON.stringify(l)).join("\n") + "\n");
      let desktopMessage = "";
      try {
        execFileSync(desktop, ["--headless", "--assets", join(root, "assets"), "--data-dir",
                               join(work, "bad-" + name), "--script", file],
                     { env: { ...process.env, SDL_AUDIODRIVER: "dummy" }, stdio: "pipe" });
      } catch (e) {
        desktopMessage = e.stderr.toString().trim().split("\n").at(-1).replace(`velvane: ${file}: `, "");
      }
      assert.match(desktopMessage, /^script line 2/, name);
      const page = await phonePage(browser);
      await open(page, { script: script(name, lines), fresh: "1" });
      assert.equal(await page.title(), "velvane: error: " + desktopMessage, name);
      await page.close();
    }
  } finally {
    await browser.close();
  }
});

test("after its first load the game starts with no network, from its service worker, which keeps only this phone's art", async () => {
  const browser = await launch(join(work, "profile-offline"));
  try {
    const page = await phonePage(browser);
    requested.length = 0;
    await open(page, { trace: "1", fresh: "1" }, "(t) => t.some((e) => e.call === 'host.sendScreen')");
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return !!(registration && registration.active && !registration.installing &&
                navigator.serviceWorker.controller);
    }, { timeout: 30000, polling: 200 });
    const packages = await page.evaluate(() =>
      JSON.parse(document.getElementById("velvane-packages").textContent).packages);
    const url = (density) => packages.filter((p) => p.density === density).map((p) => "/" + p.url);
    const kept = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys()).find((k) => k.startsWith("velvane-")));
      return (await cache.keys()).map((r) => new URL(r.url).pathname);
    });
    // At DPR 3 the page draws the doubled art: the plain twins are never asked for nor kept.
    assert.ok(url("1x").length > 0 && url("2x").length > 0);
    assert.deepEqual(requested.filter((path) => url("1x").includes(path)), []);
    assert.deepEqual(kept.filter((path) => url("1x").includes(path)), []);
    for (const path of [...url("2x"), ...url("any"), "/velvane.wasm", "/velvane.js", "/index.html"])
      assert.ok(kept.includes(path), path + " not kept");
    await page.setOfflineMode(true);
    const trace = await open(page, { trace: "1" }, "(t) => t.some((e) => e.call === 'host.sendScreen' && e.args[0] === 'トップ')");
    assert.ok(screens(trace).includes("トップ"));
    // Every package this phone draws comes from the worker with no network.
    await page.waitForFunction(() => Module.velvaneLoader.status().toCome.length === 0,
                               { timeout: 30000, polling: 200 });
  } finally {
    await browser.close();
  }
});
