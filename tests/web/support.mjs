// What the browser tests share: the site served on loopback with the tests' scripts and
// app-info document, Chromium with phone emulation (390 x 844 CSS pixels, device pixel ratio 3,
// touch), opening the game and waiting on its trace, tapping like a finger, and the desktop
// runner on the same script. Importing it starts the server before a file's tests and stops it
// after them.
// Needs VELVANE_SITE (the built site), VELVANE_DESKTOP (the desktop runner) and
// VELVANE_NODE_MODULES (the node_modules folder with puppeteer-core, which tests/web/run
// installs outside the clone).
import { before, after } from "node:test";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { serveSite } from "../../host/web/serve.mjs";

export const root = resolve(new URL("../..", import.meta.url).pathname);
export const site = process.env.VELVANE_SITE || join(root, "build-web/site");
export const desktop = process.env.VELVANE_DESKTOP || join(root, "build/velvane");
const chromium = process.env.VELVANE_CHROMIUM || "/usr/bin/chromium";
const puppeteer = createRequire(join(process.env.VELVANE_NODE_MODULES || root, "x"))("puppeteer-core");
export const work = mkdtempSync(join(tmpdir(), "velvane-web-"));

export const phone = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: "Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) " +
             "Chrome/120.0 Mobile Safari/537.36",
};
export const frame = "1170x2532"; // the phone's canvas in device pixels

// ---- The server: the site, scripts, and an app-info document each test sets ----------------
let appInfo = null; // (req, res) => void, or null for "no document" (404)
const scripts = {};
const faults = {};
let server, origin;

/// Answers requests for the site's file `path` with handler(req, res, serve), where serve()
/// sends the real file; null puts the file back.
export function serveFault(path, handler) {
  if (handler) faults[path] = handler;
  else delete faults[path];
}

/// Every path the server was asked for, in order (tests may empty it).
export const requested = [];

/// The app-info document's handler (req, res) => void; null answers 404.
export function serveAppInfo(handler) {
  appInfo = handler;
}

/// The tests' server, "http://127.0.0.1:PORT".
export const siteOrigin = () => origin;

/// Serves `lines` as a script at the returned path.
export function script(name, lines) {
  scripts[name] = lines.map((l) => JSON.stringify(l)).join("\n") + "\n";
  return `/scripts/${name}.jsonl`;
}

before(async () => {
  server = await serveSite(site, {
    routes: new Proxy({}, {
      get(_, path) {
        requested.push(path);
        if (faults[path])
          return (req, res) => faults[path](req, res, () => res.writeHead(200).end(readFileSync(join(site, path))));
        if (path === "/app_master/fennel7.json")
          return (req, res) => (appInfo ? appInfo(req, res) : res.writeHead(404).end());
        const m = /^\/scripts\/(.+)\.jsonl$/.exec(path);
        if (m && scripts[m[1]] !== undefined)
          return (req, res) => res.writeHead(200, { "Content-Type": "text/plain" }).end(scripts[m[1]]);
        return undefined;
      },
    }),
  });
  origin = `http://127.0.0.1:${server.address().port}`;
});

after(() => {
  server.close();
  rmSync(work, { recursive: true, force: true });
});

export async function launch(profile) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
           "--disable-dev-shm-usage", "--no-first-run", "--no-default-browser-check"],
  });
}

export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate(phone);
  page.on("pageerror", (e) => console.log("page error:", e.message));
  return page;
}

/// Opens the game with these query parameters (at `base`, the tests' own server unless given)
/// and waits until `until(trace)` holds or the script ended; returns the trace.
export async function open(page, query, until, seconds = 60, base = origin) {
  await page.goto(`${base}/?${new URLSearchParams(query)}`);
  await page.waitForFunction(
    (untilText) => {
      if (document.title.startsWith("velvane:")) return true;
      const trace = (window.velvaneTrace || []).map((l) => JSON.parse(l));
      return untilText ? new Function("trace", untilText)(trace) : false;
    },
    { timeout: seconds * 1000, polling: 50 },
    until ? `return (${until})(trace);` : null);
  return traceOf(page);
}

export async function traceOf(page) {
  return (await page.evaluate(() => window.velvaneTrace)).map((l) => JSON.parse(l));
}

export const screens = (trace) => trace.filter((e) => e.call === "host.sendScreen").map((e) => e.args[0]);
export const hostCalls = (trace) => trace.filter((e) => e.call.startsWith("host.")).map((e) => e.call + JSON.stringify(e.args));
export const logged = (trace, text) => trace.some((e) => e.call === "log" && e.args[0].includes(text));
export const written = (trace, key) => trace.filter((e) => e.call === "store.set" && e.args[0] === key);

/// The desktop runner on the same script and frame size: its trace and shots folder.
export function desktopRun(name, lines) {
  const dir = join(work, "desktop-" + name);
  const file = join(work, name + ".jsonl");
  writeFileSync(file, lines.map((l) => JSON.stringify(l)).join("\n") + "\n");
  execFileSync(desktop, ["--headless", "--frame", frame, "--assets", join(root, "assets"),
                         "--data-dir", join(dir, "data"), "--script", file, "--trace",
                         join(dir, "trace.jsonl"), "--shots", join(dir, "shots"),
                         "--app-info-base", ""],
               { env: { ...process.env, SDL_AUDIODRIVER: "dummy" }, stdio: "pipe" });
  const trace = readFileSync(join(dir, "trace.jsonl"), "utf8").trim().split("\n").map((l) => JSON.parse(l));
  return { trace, shots: join(dir, "shots") };
}

/// Taps like a finger: where the game says `image` is (a button, or a point of a sprite).
export async function tap(page, image, at) {
  const where = await page.waitForFunction(
    (image, at) => {
      if (!window.Module || !Module.calledRun) return null;
      const p = Module.ccall("velvane_locate", "number", ["string", "number", "number", "number"],
                             [image, at ? (image ? 1 : 2) : 0, at ? at[0] : 0, at ? at[1] : 0]);
      if (!p) return null;
      const box = Module.canvas.getBoundingClientRect();
      const scale = box.width / Module.canvas.width;
      return [box.left + Module.getValue(p, "float") * scale,
              box.top + Module.getValue(p + 4, "float") * scale];
    },
    { timeout: 20000, polling: 100 }, image, at);
  const [x, y] = await where.jsonValue();
  await page.touchscreen.tap(x, y);
}

export const stageOneQuestionOne = [
  ["image/top/btn_start.png"], ["", [320, 866]], ["", [320, 866]], ["image/play/alpha_bg.png"],
  ["image/play/btn_hint_close_off.png"], ["image/illust/stage01.png", [404, 356]],
  ["image/play/btn_answer_off.png"],
];

export async function waitForTrace(page, check, seconds = 30) {
  await page.waitForFunction(new Function("return (" + check + ")(window.velvaneTrace.map((l) => JSON.parse(l)));"),
                             { timeout: seconds * 1000, polling: 50 });
}
