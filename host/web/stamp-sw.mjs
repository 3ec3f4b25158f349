// Writes SITE/sw.js from host/web/sw.js: every file of the assembled site (but sw.js) with its
// SHA-256 as subresource integrity, and a version named after all of them.
//   node host/web/stamp-sw.mjs SITE_DIR
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join, relative, sep } from "node:path";

const site = process.argv[2];
if (!site) {
  console.error("usage: node host/web/stamp-sw.mjs SITE_DIR");
  process.exit(2);
}
const template = readFileSync(new URL("sw.js", import.meta.url), "utf8");

const names = [];
const walk = (dir) => {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) walk(path);
    else if (entry.isFile()) names.push(relative(site, path).split(sep).join("/"));
  }
};
walk(site);
const files = {};
for (const name of names.filter((n) => n !== "sw.js").sort())
  files[name] = "sha256-" + createHash("sha256").update(readFileSync(join(site, name))).digest("base64");
const version = createHash("sha256").update(JSON.stringify(files)).digest("hex").slice(0, 12);

if (!template.includes("@FILES@") || !template.includes("@VERSION@")) {
  console.error("stamp-sw: host/web/sw.js lacks @FILES@ or @VERSION@");
  process.exit(1);
}
writeFileSync(join(site, "sw.js"),
              template.replace("@VERSION@", () => version).replace("@FILES@", () => JSON.stringify(files, null, 1)));
console.log(`web: service worker for version ${version}, ${names.length - (names.includes("sw.js") ? 1 : 0)} files`);
