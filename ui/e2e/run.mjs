// End-to-end checks of the built page in Debian's Chromium, offline: the
// page is served on 127.0.0.1 with the fake native side, every other request
// is refused. Screenshots go to e2e-artifacts/ (git-ignored).
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";
import { checks as shellChecks } from "./checks.mjs";

const ui = new URL("..", import.meta.url).pathname;

// checks.mjs, then every e2e/checks/*.mjs (each exports its own `checks`).
// VNK_E2E_ONLY=<text> runs only the checks whose name holds that text.
const all = [...shellChecks];
for (const file of readdirSync(join(ui, "e2e/checks")).filter((f) => f.endsWith(".mjs")).sort()) {
  all.push(...(await import(join(ui, "e2e/checks", file))).checks);
}
const checks = process.env.VNK_E2E_ONLY ? all.filter(([name]) => name.includes(process.env.VNK_E2E_ONLY)) : all;
const artifacts = join(ui, "e2e-artifacts");
mkdirSync(artifacts, { recursive: true });

// One "installed" family whose faces are a shipped font file, to load for real.
const fontFile = new Uint8Array(readFileSync(join(ui, "node_modules/@fontsource-variable/figtree/files/figtree-latin-wght-normal.woff2")));
const server = await serve(join(ui, "dist"), {
  opened: ["/home/user/song.vnk"],
  fonts: {
    "Gallery Sans": [
      { id: 1, weight: 700, italic: true, data: fontFile },
      { id: 2, weight: 400, italic: false, data: fontFile },
    ],
  },
  stems: { accompaniment: new Uint8Array(0) },
});
const profile = mkdtempSync(join(tmpdir(), "vnk-e2e-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.VNK_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  viewport: { width: 1280, height: 900 },
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
const outside = [];
await context.route("**/*", (route) => {
  const url = new URL(route.request().url());
  if (url.origin === server.origin || url.protocol === "data:" || url.protocol === "blob:") return route.continue();
  outside.push(url.href);
  return route.abort();
});
await context.addInitScript(() => {
  window.__VORNAKI_DESKTOP__ = true;
});

let passed = 0;
let failed = 0;
const page = context.pages()[0] ?? (await context.newPage());
const errors = [];
page.on("pageerror", (err) => errors.push(err.message));
try {
  for (const [name, check] of checks) {
    try {
      await check({ page, origin: server.origin, native: server.native, artifacts });
      passed++;
      console.log(`  ok    ${name}`);
    } catch (err) {
      failed++;
      console.log(`  FAIL  ${name}\n        ${String(err?.stack ?? err).split("\n").join("\n        ")}`);
    }
  }
  if (outside.length) {
    failed++;
    console.log(`  FAIL  the page asked for outside addresses: ${outside.join(", ")}`);
  } else passed++;
  if (errors.length) {
    failed++;
    console.log(`  FAIL  page errors: ${errors.join("; ")}`);
  } else passed++;
} finally {
  await context.close();
  await server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`e2e: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
