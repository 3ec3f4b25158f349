// The browser build on a phone's network, beside its floor (docs/PERFORMANCE.md; it reports, it
// does not pass or fail). Headless Chromium with phone emulation (390 x 844, touch) at DPR 3,
// the CPU throttled 4x and DevTools' network profiles applied to the page and to its service
// worker: for each profile, cold (a new browser profile) and warm (the next visit), the bytes
// fetched before the title, the title shown (its start button touchable, polled every frame)
// and, cold, stage 1 question 1 shown; then the CPU of every browser process while the stage
// list stands still, beside a static page; and the frame intervals of the stage list at DPR 2
// and 3. The floor (tests/web/floor) is a small C program on the same SDL2 build, emcc -Oz,
// that draws the title's own images: it is measured in the same run.
//   tests/web/run --measure-phone     (after scripts/web --build)
//   VELVANE_MEASURE_ONLY=Fast VELVANE_MEASURE_TITLES=1 tests/web/run --measure-phone
//                                     (one profile's title table, e.g. for an A/B of two sites)
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { serveSite } from "../../host/web/serve.mjs";

const root = resolve(new URL("../..", import.meta.url).pathname);
const site = process.env.VELVANE_SITE || join(root, "build-web/site");
const floorDir = join(root, "build-web/floor");
const puppeteer = createRequire(join(process.env.VELVANE_NODE_MODULES || root, "x"))("puppeteer-core");
const only = process.env.VELVANE_MEASURE_ONLY || ""; // e.g. "Slow" to run one profile
const titlesOnly = !!process.env.VELVANE_MEASURE_TITLES; // the network table, nothing after it

execFileSync(join(root, "tests/web/floor/build"), [floorDir], { stdio: "inherit" });

const profiles = {
  "Slow 4G": { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 },
  "Fast 4G": { latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8 },
};
const phone = (dpr) => ({
  viewport: { width: 390, height: 844, deviceScaleFactor: dpr, isMobile: true, hasTouch: true },
  userAgent: "Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Mobile",
});

const server = await serveSite(site, {
  routes: {
    "/static.html": (req, res) => res.writeHead(200, { "Content-Type": "text/html" })
      .end("<!doctype html><meta name=viewport content='width=device-width'><p>静的なページ</p>"),
  },
});
const floorServer = await serveSite(floorDir);
const origin = `http://127.0.0.1:${server.address().port}`;
const floorOrigin = `http://127.0.0.1:${floorServer.address().port}`;

async function launch(profileDir) {
  return puppeteer.launch({
    executablePath: process.env.VELVANE_CHROMIUM || "/usr/bin/chromium", headless: true,
    userDataDir: profileDir,
    args: ["--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
           "--disable-dev-shm-usage", "--no-first-run"],
  });
}

/// Throttles the page and every worker it starts; counts the bytes the page receives.
async function throttle(browser, page, network) {
  const conditions = { offline: false, ...network };
  const apply = async (target) => {
    if (target.type() !== "service_worker") return;
    const session = await target.createCDPSession();
    await session.send("Network.enable");
    await session.send("Network.emulateNetworkConditions", conditions);
  };
  browser.on("targetcreated", apply);
  for (const target of browser.targets()) await apply(target);
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", conditions);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  const received = { bytes: 0 };
  cdp.on("Network.loadingFinished", (e) => { received.bytes += e.encodedDataLength; });
  return { cdp, received };
}

/// Polls every animation frame until `check` (a page function's source) returns a number.
async function whenShown(page, check, seconds = 120) {
  const handle = await page.waitForFunction(`(${check})()`, { timeout: seconds * 1000, polling: "raf" });
  return handle.jsonValue();
}
const ourTitle = `() => {
  if (!window.Module || !Module.calledRun) return null;
  return Module.ccall("velvane_locate", "number", ["string", "number", "number", "number"],
                      ["image/top/btn_start.png", 0, 0, 0]) ? performance.now() : null;
}`;
const floorTitle = "() => window.floorShown || null";

async function tapAt(page, image, at) {
  const where = await page.waitForFunction((image, at) => {
    if (!window.Module || !Module.calledRun) return null;
    const p = Module.ccall("velvane_locate", "number", ["string", "number", "number", "number"],
                           [image, at ? (image ? 1 : 2) : 0, at ? at[0] : 0, at ? at[1] : 0]);
    if (!p) return null;
    const box = Module.canvas.getBoundingClientRect();
    const s = box.width / Module.canvas.width;
    return [box.left + Module.getValue(p, "float") * s, box.top + Module.getValue(p + 4, "float") * s];
  }, { timeout: 120000, polling: 100 }, image, at);
  const [x, y] = await where.jsonValue();
  await page.touchscreen.tap(x, y);
}

/// One visit: ms from navigation to the title shown, and the bytes (as sent, compressed) of
/// the responses that had finished by then.
async function visit(browser, url, check, network) {
  const page = await browser.newPage();
  await page.emulate(phone(3));
  const { received } = await throttle(browser, page, network);
  await page.goto(url, { waitUntil: "domcontentloaded" });
  const shownAt = await whenShown(page, check);
  return { page, shownAt, bytes: received.bytes };
}

const ms = (n) => `${(n / 1000).toFixed(2)} s`;
console.log("profile | visit | ours: title shown | ours: bytes by then | ours: 1-1 shown | floor: title shown | floor: bytes | ratio");
console.log("---|---|---|---|---|---|---|---");
for (const [name, network] of Object.entries(profiles)) {
  if (only && !name.includes(only)) continue;
  const ourDir = mkdtempSync(join(tmpdir(), "velvane-measure-"));
  const floorProfile = mkdtempSync(join(tmpdir(), "velvane-floor-"));
  const ours = await launch(ourDir), floor = await launch(floorProfile);
  try {
    const results = {};
    for (const kind of ["cold", "warm"]) {
      const a = await visit(ours, `${origin}/?fresh=1`, ourTitle, network);
      let firstQuestion = "";
      if (kind === "cold") {
        const tapped = await a.page.evaluate(() => performance.now());
        await tapAt(a.page, "image/top/btn_start.png");
        // The first stage's row, then its first question's (a tap during a screen's fade is
        // not taken: tapped again until the play screen shows).
        const playShown = `() => Module.ccall("velvane_locate", "number", ["string", "number", "number", "number"], ["image/play/alpha_bg.png", 0, 0, 0]) ? performance.now() : null`;
        let shown = null, lastTap = 0;
        for (let i = 0; i < 6 && !shown; ++i) {
          await new Promise((r) => setTimeout(r, 1500));
          lastTap = await a.page.evaluate(() => performance.now());
          await tapAt(a.page, "", [320, 866]);
          shown = await whenShown(a.page, playShown, 4).catch(() => null);
        }
        if (!shown) throw new Error("the play screen did not show");
        firstQuestion = `${ms(shown - lastTap)} after the tap on its row (${ms(shown - tapped)} after the title's)`;
        // The worker installs after the title: the warm visit waits until it holds the version.
        await a.page.waitForFunction(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          return registration && registration.active && !registration.installing;
        }, { timeout: 300000, polling: 500 });
      }
      await a.page.close();
      const b = await visit(floor, `${floorOrigin}/`, floorTitle, network);
      await b.page.close();
      results[kind] = { a, b };
      console.log(`${name} | ${kind} | ${ms(a.shownAt)} | ${a.bytes.toLocaleString("en")} | ${firstQuestion || "—"} | ${ms(b.shownAt)} | ${b.bytes.toLocaleString("en")} | ${(a.shownAt / b.shownAt).toFixed(1)}×`);
    }
  } finally {
    await ours.close();
    await floor.close();
    rmSync(ourDir, { recursive: true, force: true });
    rmSync(floorProfile, { recursive: true, force: true });
  }
}

if (titlesOnly) {
  server.close();
  floorServer.close();
  process.exit(0);
}

// ---- A still stage list, beside a static page: CPU of every process of the browser ---------
/// CPU seconds (user + system) of `pid` and all its descendants.
function treeCpu(pid) {
  const stats = execFileSync("sh", ["-c", "cat /proc/[0-9]*/stat 2>/dev/null; true"]).toString().split("\n");
  const byParent = new Map(), cpu = new Map();
  for (const line of stats) {
    const m = /^(\d+) \(.*\) \S+ (\d+)((?: \S+){10}) (\d+) (\d+)/.exec(line);
    if (!m) continue;
    const [, id, parent, , user, system] = m;
    if (!byParent.has(parent)) byParent.set(parent, []);
    byParent.get(parent).push(id);
    cpu.set(id, (Number(user) + Number(system)) / 100);
  }
  let sum = 0;
  const walk = (id) => {
    sum += cpu.get(id) || 0;
    for (const child of byParent.get(id) || []) walk(child);
  };
  walk(String(pid));
  return sum;
}

async function idleCpu(url, prepare) {
  const dir = mkdtempSync(join(tmpdir(), "velvane-idle-"));
  const browser = await launch(dir);
  try {
    const page = await browser.newPage();
    await page.emulate(phone(3));
    await page.goto(url);
    if (prepare) await prepare(page);
    await new Promise((r) => setTimeout(r, 4000)); // the list's stamps end
    const pid = browser.process().pid;
    const c0 = treeCpu(pid), t0 = Date.now();
    await new Promise((r) => setTimeout(r, 10000));
    return ((treeCpu(pid) - c0) / ((Date.now() - t0) / 1000)) * 100;
  } finally {
    await browser.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

const still = await idleCpu(`${origin}/static.html`);
for (const music of [true, false]) {
  const list = await idleCpu(`${origin}/?fresh=1`, async (page) => {
    await whenShown(page, ourTitle);
    if (!music) await tapAt(page, "image/top/btn_music_on_off.png");
    await tapAt(page, "image/top/btn_start.png");
  });
  console.log(`\nstill stage list, music ${music ? "on" : "off"}: ${list.toFixed(2)} % of a core (every browser process); a static page ${still.toFixed(2)} %; ratio ${(list / still).toFixed(1)}×`);
}

// ---- Frame intervals of the stage list at DPR 2 and 3 (every frame drawn, GPU waited) ------
for (const dpr of [2, 3]) {
  const dir = mkdtempSync(join(tmpdir(), "velvane-frames-"));
  const browser = await launch(dir);
  try {
    const page = await browser.newPage();
    await page.emulate(phone(dpr));
    await page.goto(`${origin}/?fresh=1`);
    await whenShown(page, ourTitle);
    await tapAt(page, "image/top/btn_start.png");
    await new Promise((r) => setTimeout(r, 3000));
    const f = await page.evaluate(() => {
      const p = Module.ccall("velvane_measure_frames", "number", ["number", "number"], [120, 1]);
      return [0, 1, 2].map((i) => Module.getValue(p + 8 * i, "double"));
    });
    console.log(`stage list at DPR ${dpr}: median ${f[0].toFixed(1)} ms, p90 ${f[1].toFixed(1)} ms, longest ${f[2].toFixed(1)} ms a frame (GPU waited, CPU not throttled)`);
  } finally {
    await browser.close();
    rmSync(dir, { recursive: true, force: true });
  }
}
server.close();
floorServer.close();
