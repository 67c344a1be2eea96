// Brotli sizes of the built page's scripts: the first screen (the entry and
// what index.html preloads), the lazy chunks and workers. Fails when the
// first screen's JavaScript passes its budget.
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";

const BUDGET = 200 * 1024;
const dist = new URL("../dist/", import.meta.url).pathname;
const br = (file) =>
  brotliCompressSync(readFileSync(join(dist, file)), { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

const html = readFileSync(join(dist, "index.html"), "utf8");
const first = [...html.matchAll(/(?:src|href)="\/(assets\/[^"]+\.js)"/g)].map((m) => m[1]);
const all = readdirSync(join(dist, "assets")).filter((f) => f.endsWith(".js")).map((f) => `assets/${f}`);
const css = readdirSync(join(dist, "assets")).filter((f) => f.endsWith(".css")).map((f) => `assets/${f}`);

let firstTotal = 0;
for (const f of first) {
  firstTotal += br(f);
  console.log(`first screen  ${kb(br(f)).padStart(9)}  ${f}`);
}
for (const f of all.filter((f) => !first.includes(f))) console.log(`lazy          ${kb(br(f)).padStart(9)}  ${f}`);
for (const f of css) console.log(`style         ${kb(br(f)).padStart(9)}  ${f}`);
console.log(`first screen JavaScript: ${kb(firstTotal)} Brotli (budget ${kb(BUDGET)})`);
if (firstTotal > BUDGET) {
  console.error("first screen JavaScript is over its budget");
  process.exit(1);
}
