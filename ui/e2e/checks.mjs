// The end-to-end checks, in order; each gets the page, the server's origin,
// the fake native side and the artifacts folder.
import assert from "node:assert/strict";
import { join } from "node:path";

const LYRIC_FAMILIES = [
  "Kantumruy Pro", "Noto Sans Khmer", "Noto Serif Khmer", "Battambang", "Hanuman", "Siemreap",
  "Koulen", "Moul", "Bayon", "Dangrek", "Kdam Thmor Pro", "Fasthand",
];

export const checks = [
  [
    "the page loads and does the ready handshake",
    async ({ page, origin, native }) => {
      await page.goto(`${origin}/`);
      await page.getByTestId("lyric-fonts").waitFor();
      await page.waitForFunction(() => document.title.length > 0);
      for (let i = 0; i < 50 && !native.state.ready; i++) await page.waitForTimeout(50);
      assert.equal(native.state.ready, true);
    },
  ],
  [
    "the twelve lyric families load from the page itself",
    async ({ page, artifacts }) => {
      const status = await page.evaluate(async (families) => {
        const out = {};
        for (const f of families) {
          await document.fonts.load(`400 24px "${f}"`, "ក");
          const faces = [...document.fonts].filter((face) => face.family.replace(/"/g, "") === f);
          out[f] = faces.some((face) => face.status === "loaded") && document.fonts.check(`400 24px "${f}"`, "ក");
        }
        return out;
      }, LYRIC_FAMILIES);
      assert.deepEqual(status, Object.fromEntries(LYRIC_FAMILIES.map((f) => [f, true])));
      await page.screenshot({ path: join(artifacts, "home.png") });
    },
  ],
];
