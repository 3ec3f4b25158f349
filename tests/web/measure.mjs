// Figures of the browser build for docs/PERFORMANCE.md (it reports, it does not pass or fail):
// download size, time from page load to the first frame and to the title on loopback, frame
// cost of the title, the stage list and the play screen with its sparkle burst, the desktop
// software renderer's cost of the same screens in the same run, and the tab's memory after a
// play-through. Run by tests/web/run --measure, after a build.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { gzipSync, brotliCompressSync } from "node:zlib";
import { serveSite } from "../../host/web/serve.mjs";

const root = resolve(new URL("../..", import.meta.url).pathname);
const site = process.env.VELVANE_SITE || join(root, "build-web/site");
const puppeteer = createRequire(join(process.env.VELVANE_NODE_MODULES || root, "x"))("puppeteer-core");

// ---- Download size ----------------------------------------------------------------------------
let raw = 0, gzip = 0, brotli = 0;
console.log("file | bytes | gzip -9 | brotli");
const names = readdirSync(site, { recursive: true })
  .filter((name) => statSync(join(site, name)).isFile()).sort();
for (const name of names) {
  const body = readFileSync(join(site, name));
  const g = gzipSync(body, { level: 9 }).length, b = brotliCompressSync(body).length;
  raw += body.length; gzip += g; brotli += b;
  console.log(`${name} | ${body.length} | ${g} | ${b}`);
}
console.log(`total | ${raw} | ${gzip} | ${brotli}`);

// ---- In the browser ---------------------------------------------------------------------------
const server = await serveSite(site);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({
  executablePath: process.env.VELVANE_CHROMIUM || "/usr/bin/chromium", headless: true,
  args: ["--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-dev-shm-usage"],
});

async function tap(page, image, at) {
  const where = await page.waitForFunction((image, at) => {
    const p = Module.ccall("velvane_locate", "number", ["string", "number", "number", "number"],
                           [image, at ? (image ? 1 : 2) : 0, at ? at[0] : 0, at ? at[1] : 0]);
    if (!p) return null;
    const box = Module.canvas.getBoundingClientRect();
    const scale = box.width / Module.canvas.width;
    return [box.left + Module.getValue(p, "float") * scale, box.top + Module.getValue(p + 4, "float") * scale];
  }, { timeout: 20000, polling: 100 }, image, at);
  const [x, y] = await where.jsonValue();
  await page.touchscreen.tap(x, y);
  await new Promise((r) => setTimeout(r, 1200));
}

async function frames(page, waitForGpu) {
  return page.evaluate((wait) => {
    const p = Module.ccall("velvane_measure_frames", "number", ["number", "number"], [120, wait]);
    return [0, 1, 2, 3].map((i) => Module.getValue(p + 8 * i, "double"));
  }, waitForGpu ? 1 : 0);
}

for (const [label, viewport] of [
  ["phone 390 x 844 at 3x (1170 x 2532 pixels)", { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
  ["640 x 1136 pixels", { width: 640, height: 1136, deviceScaleFactor: 1, isMobile: true, hasTouch: true }],
]) {
  const page = await browser.newPage();
  await page.emulate({ viewport, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
  await page.goto(`${origin}/?trace=1&fresh=1`);
  await page.waitForFunction(() => window.velvaneTimes.title, { timeout: 60000, polling: 20 });
  const times = await page.evaluate(() => window.velvaneTimes);
  console.log(`\n${label}: first frame ${times.firstFrame.toFixed(0)} ms, title ${times.title.toFixed(0)} ms after the page's first script ran (navigation start + ${times.load.toFixed(0)} ms)`);
  await new Promise((r) => setTimeout(r, 1500));
  const show = (f) => `median ${f[0].toFixed(2)} ms, p90 ${f[1].toFixed(2)} ms, longest ${f[2].toFixed(2)} ms`;
  const report = async (name) => {
    const main = await frames(page, false), gpu = await frames(page, true);
    console.log(`${name}: main thread ${show(main)}; waited for the GPU ${show(gpu)}`);
    return gpu;
  };
  await report("title");
  await tap(page, "image/top/btn_start.png");
  await report("stage list");
  for (const [image, at] of [["", [320, 866]], ["", [320, 866]], ["image/play/alpha_bg.png"],
                             ["image/play/btn_hint_close_off.png"], ["image/illust/stage01.png", [404, 356]]])
    await tap(page, image, at);
  const answer = await page.evaluate(() => Module.ccall("velvane_locate", "number", ["string", "number", "number", "number"], ["image/play/btn_answer_off.png", 0, 0, 0]));
  if (answer) {
    await tap(page, "image/play/btn_answer_off.png");
  }
  const play = await report("play screen after a correct answer (sparkle burst)");
  const metrics = await page.metrics();
  console.log(`memory after the play-through: wasm heap ${(play[3] / 1048576).toFixed(1)} MiB, JS heap ${(metrics.JSHeapUsedSize / 1048576).toFixed(1)} MiB`);
  await page.close();
}
await browser.close();
server.close();

// ---- The desktop software renderer, same run --------------------------------------------------
const bench = join(root, "build/tests/bench/bench_screens");
try {
  statSync(bench);
  console.log("\ndesktop software renderer, 640 x 1136 (bench_screens):");
  console.log(execFileSync(bench, ["--benchmark_counters_tabular=true"], { env: { ...process.env, SDL_AUDIODRIVER: "dummy", SDL_VIDEODRIVER: "dummy" } }).toString());
} catch (e) {
  console.log("(no build/tests/bench/bench_screens: build the desktop version for its figures)");
}
