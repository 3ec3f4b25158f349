// A static file server for the browser build's site (build-web/site), on loopback by default.
// Used by scripts/web and, with extra routes, by the browser tests. It answers as a well set-up
// static host does (docs/PORTING.md): gzip when the browser takes it and it saves bytes, an
// ETag and Last-Modified on every file, 304 to a request that names the current one, and
// `Cache-Control: no-cache` (the browser keeps each file but asks whether it changed; the
// service worker keeps the game for offline starts).
//   node host/web/serve.mjs SITE_DIR [--port N] [--lan]
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { networkInterfaces } from "node:os";
import { gzipSync } from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json; charset=utf-8",
  ".jsonl": "application/json; charset=utf-8", ".png": "image/png",
  ".webmanifest": "application/manifest+json", ".txt": "text/plain; charset=utf-8",
  ".css": "text/css; charset=utf-8",
};

/// A file's body, its gzip form when that is at least 5 % smaller, and its validators; kept
/// until the file changes.
const prepared = new Map();
async function prepare(file) {
  const { mtimeMs, size } = await stat(file);
  const known = prepared.get(file);
  if (known && known.mtimeMs === mtimeMs && known.size === size) return known;
  const body = await readFile(file);
  const gzip = gzipSync(body, { level: 9 });
  const entry = {
    mtimeMs, size, body, gzip: gzip.length < body.length * 0.95 ? gzip : null,
    etag: '"' + createHash("sha256").update(body).digest("base64url").slice(0, 22) + '"',
    lastModified: new Date(Math.floor(mtimeMs / 1000) * 1000).toUTCString(),
  };
  prepared.set(file, entry);
  return entry;
}

/// Serves files under `root`; `routes` maps a path to a handler(req, res) that goes first.
export function serveSite(root, { port = 0, host = "127.0.0.1", routes = {} } = {}) {
  const base = resolve(root);
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (routes[path]) return routes[path](req, res);
    const file = normalize(join(base, path.endsWith("/") ? path + "index.html" : path));
    if (file !== base && !file.startsWith(base + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error("not a file");
      const entry = await prepare(file);
      const headers = { "Content-Type": types[extname(file)] || "application/octet-stream",
                        "Cache-Control": "no-cache", ETag: entry.etag,
                        "Last-Modified": entry.lastModified, Vary: "Accept-Encoding" };
      const match = req.headers["if-none-match"];
      const since = Date.parse(req.headers["if-modified-since"] || "");
      if (match ? match.split(/\s*,\s*/).includes(entry.etag)
                : since >= Date.parse(entry.lastModified)) {
        res.writeHead(304, headers).end();
        return;
      }
      const gzip = entry.gzip && /\bgzip\b/.test(req.headers["accept-encoding"] || "");
      if (gzip) headers["Content-Encoding"] = "gzip";
      const body = gzip ? entry.gzip : entry.body;
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    }
  });
  return new Promise((done) => server.listen(port, host, () => done(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const root = args[0] || "build-web/site";
  const portAt = args.indexOf("--port");
  const lan = args.includes("--lan");
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 8080;
  const server = await serveSite(root, { port, host: lan ? "0.0.0.0" : "127.0.0.1" });
  const { port: bound } = server.address();
  console.log(`velvane: serving ${root} at http://127.0.0.1:${bound}/`);
  if (lan) {
    for (const list of Object.values(networkInterfaces()))
      for (const a of list || [])
        if (a.family === "IPv4" && !a.internal)
          console.log(`velvane: on a phone on the same network open http://${a.address}:${bound}/`);
    console.log("velvane: (a phone's browser keeps progress over plain http too, but it installs the " +
                "app and works offline only from https or from this machine's own loopback)");
  } else {
    console.log("velvane: to play on a phone on the same network, run scripts/web --lan");
  }
  console.log("velvane: Ctrl+C stops the server");
}
