// Packs assets/ into the browser build's packages, so that the page fetches what each screen
// needs when it needs it (host/web/loader.js reads packages.json and fetches them):
//   node host/web/pack-assets.mjs ASSETS_DIR OUT_DIR [--replace PATH=FILE]...
// writes OUT_DIR/pkg/<name>.data (the files of a package one after another) and
// OUT_DIR/packages.json (each package's name, url, size, when it is fetched, its density and
// its files as [path, offset, size]). `--replace` packs FILE under the asset path PATH (the
// browser's subset of the font). Packages follow path patterns, never file lists, so that a
// new asset lands in the right one by its folder:
//   title   everything the title opens (what no rule below takes): fetched before the game starts
//   list    the stage list's images and its  } fetched in this order in the background,
//           house ad                         }
//   font    the font                          } once the game runs; a package the game reads
//   play    the play and result screens, and  } from before it arrived is fetched at once and
//           the sounds of an answer           }
//   stage-N the illustration and close-ups   } the next stage is moved to the front
//   music   the music
// The doubled art under 2x/<path> goes with the package of <path>: each package splits into
// the files every screen takes (no doubled twin), "@1x" (the twins' plain images) and "@2x"
// (the doubled ones), so that a screen takes one of the last two.
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join, relative } from "node:path";

const rules = [
  [/^icon\/|^manifest\.txt$/, () => null], // the desktop's window icon, the asset list: not packed
  [/^sound\/bgm\./, () => "music"],
  [/^sound\/(correct|incorrect)_answer\./, () => "play"],
  [/^fonts\//, () => "font"], // with its licence beside it
  [/^image\/(stage\/|top\/bg\.|housead\/)/, () => "list"], // the list's header shows the house ad
  [/^image\/(play|result)\/|^particle\//, () => "play"],
  [/^image\/(?:illust\/stage|answer\/answer)(\d+)/, (m) => "stage-" + m[1]],
];
// Background order: the list and its font first, then what the first question needs.
const order = (name) =>
  name === "title" ? [0, 0] : name === "list" ? [1, 0] : name === "font" ? [2, 0]
  : name === "play" ? [3, 0] : name.startsWith("stage-") ? [name === "stage-01" ? 4 : 6, Number(name.slice(6))]
  : name === "music" ? [5, 0] : [7, 0];

function packageOf(path) {
  for (const [pattern, name] of rules) {
    const m = pattern.exec(path);
    if (m) return name(m);
  }
  return "title";
}

function walk(dir, base = dir) {
  const out = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = join(dir, entry.name);
    if (entry.isDirectory()) out.push(...walk(full, base));
    else if (entry.isFile()) out.push(relative(base, full));
  }
  return out;
}

const args = process.argv.slice(2);
const [assets, out] = args;
if (!assets || !out) {
  console.error("usage: pack-assets.mjs ASSETS_DIR OUT_DIR [--replace PATH=FILE]...");
  process.exit(2);
}
const replaced = {};
for (let i = 2; i < args.length; ++i) {
  if (args[i] !== "--replace" || !args[i + 1]?.includes("=")) {
    console.error("pack-assets: bad argument " + args[i]);
    process.exit(2);
  }
  const [path, file] = args[++i].split("=");
  replaced[path] = file;
}

const paths = walk(assets).sort();
const present = new Set(paths);
const groups = new Map(); // package name -> paths
for (const path of paths) {
  const doubled = path.startsWith("2x/");
  const plain = doubled ? path.slice(3) : path;
  const density = doubled ? "@2x" : present.has("2x/" + path) ? "@1x" : "";
  const base = packageOf(plain);
  if (base === null) continue;
  const name = base + density;
  if (!groups.has(name)) groups.set(name, []);
  groups.get(name).push(path);
}

mkdirSync(join(out, "pkg"), { recursive: true });
const packages = [];
for (const [name, list] of groups) {
  const files = [];
  const bodies = [];
  let offset = 0;
  for (const path of list) {
    const body = readFileSync(replaced[path] || join(assets, path));
    files.push([path, offset, body.length]);
    bodies.push(body);
    offset += body.length;
  }
  const url = `pkg/${name}.data`;
  writeFileSync(join(out, url), Buffer.concat(bodies));
  const base = name.replace(/@.x$/, "");
  packages.push({
    name, url, bytes: offset, boot: base === "title",
    density: name.endsWith("@2x") ? "2x" : name.endsWith("@1x") ? "1x" : "any", files,
  });
}
packages.sort((a, b) => {
  const [x, y] = [order(a.name.replace(/@.x$/, "")), order(b.name.replace(/@.x$/, ""))];
  return x[0] - y[0] || x[1] - y[1] || a.name.localeCompare(b.name);
});
writeFileSync(join(out, "packages.json"), JSON.stringify({ packages }));
const total = packages.reduce((sum, p) => sum + p.bytes, 0);
console.log(`pack-assets: ${paths.length} files in ${packages.length} packages, ${total} bytes`);
for (const path of Object.keys(replaced))
  if (!present.has(path)) console.warn(`pack-assets: --replace ${path}: no such asset`);
