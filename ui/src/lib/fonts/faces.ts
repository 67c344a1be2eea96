// Registers the faces shipped with the page: the twelve lyric families (so
// lyrics render without a network) and the interface faces. The rules go
// into one <style> element; each file loads only when text needs it.
import kantumruyKhmer from "@fontsource-variable/kantumruy-pro/files/kantumruy-pro-khmer-wght-normal.woff2?url";
import kantumruyLatin from "@fontsource-variable/kantumruy-pro/files/kantumruy-pro-latin-wght-normal.woff2?url";
import notoSansKhmer from "@fontsource-variable/noto-sans-khmer/files/noto-sans-khmer-khmer-wght-normal.woff2?url";
import notoSansLatin from "@fontsource-variable/noto-sans-khmer/files/noto-sans-khmer-latin-wght-normal.woff2?url";
import notoSerifKhmer from "@fontsource-variable/noto-serif-khmer/files/noto-serif-khmer-khmer-wght-normal.woff2?url";
import notoSerifLatin from "@fontsource-variable/noto-serif-khmer/files/noto-serif-khmer-latin-wght-normal.woff2?url";
import battambangKhmer400 from "@fontsource/battambang/files/battambang-khmer-400-normal.woff2?url";
import battambangKhmer700 from "@fontsource/battambang/files/battambang-khmer-700-normal.woff2?url";
import battambangKhmer900 from "@fontsource/battambang/files/battambang-khmer-900-normal.woff2?url";
import battambangLatin400 from "@fontsource/battambang/files/battambang-latin-400-normal.woff2?url";
import battambangLatin700 from "@fontsource/battambang/files/battambang-latin-700-normal.woff2?url";
import battambangLatin900 from "@fontsource/battambang/files/battambang-latin-900-normal.woff2?url";
import hanumanKhmer400 from "@fontsource/hanuman/files/hanuman-khmer-400-normal.woff2?url";
import hanumanKhmer700 from "@fontsource/hanuman/files/hanuman-khmer-700-normal.woff2?url";
import hanumanKhmer900 from "@fontsource/hanuman/files/hanuman-khmer-900-normal.woff2?url";
import hanumanLatin400 from "@fontsource/hanuman/files/hanuman-latin-400-normal.woff2?url";
import hanumanLatin700 from "@fontsource/hanuman/files/hanuman-latin-700-normal.woff2?url";
import hanumanLatin900 from "@fontsource/hanuman/files/hanuman-latin-900-normal.woff2?url";
import siemreapKhmer from "@fontsource/siemreap/files/siemreap-khmer-400-normal.woff2?url";
import koulenKhmer from "@fontsource/koulen/files/koulen-khmer-400-normal.woff2?url";
import koulenLatin from "@fontsource/koulen/files/koulen-latin-400-normal.woff2?url";
import moulKhmer from "@fontsource/moul/files/moul-khmer-400-normal.woff2?url";
import moulLatin from "@fontsource/moul/files/moul-latin-400-normal.woff2?url";
import bayonKhmer from "@fontsource/bayon/files/bayon-khmer-400-normal.woff2?url";
import bayonLatin from "@fontsource/bayon/files/bayon-latin-400-normal.woff2?url";
import dangrekKhmer from "@fontsource/dangrek/files/dangrek-khmer-400-normal.woff2?url";
import dangrekLatin from "@fontsource/dangrek/files/dangrek-latin-400-normal.woff2?url";
import kdamKhmer from "@fontsource/kdam-thmor-pro/files/kdam-thmor-pro-khmer-400-normal.woff2?url";
import kdamLatin from "@fontsource/kdam-thmor-pro/files/kdam-thmor-pro-latin-400-normal.woff2?url";
import fasthandKhmer from "@fontsource/fasthand/files/fasthand-khmer-400-normal.woff2?url";
import fasthandLatin from "@fontsource/fasthand/files/fasthand-latin-400-normal.woff2?url";
import figtreeLatin from "@fontsource-variable/figtree/files/figtree-latin-wght-normal.woff2?url";
import figtreeLatinExt from "@fontsource-variable/figtree/files/figtree-latin-ext-wght-normal.woff2?url";
import merriweatherLatin from "@fontsource-variable/merriweather/files/merriweather-latin-wght-normal.woff2?url";
import jetbrainsLatin from "@fontsource-variable/jetbrains-mono/files/jetbrains-mono-latin-wght-normal.woff2?url";
import type { WebLyricFont } from "./families";

const KHMER = "U+1780-17FF,U+19E0-19FF,U+200C-200D,U+25CC";
const LATIN =
  "U+0000-00FF,U+0131,U+0152-0153,U+02BB-02BC,U+02C6,U+02DA,U+02DC,U+0304,U+0308,U+0329,U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,U+2215,U+FEFF,U+FFFD";
const LATIN_EXT =
  "U+0100-02BA,U+02BD-02C5,U+02C7-02CC,U+02CE-02D7,U+02DD-02FF,U+0304,U+0308,U+0329,U+1D00-1DBF,U+1E00-1E9F,U+1EF2-1EFF,U+2020,U+20A0-20AB,U+20AD-20C0,U+2113,U+2C60-2C7F,U+A720-A7FF";
// The Khmer interface faces: the Khmer, Khmer Symbols blocks, zero-width space, dotted circle.
const KHMER_UI = "U+1780-17FF,U+19E0-19FF,U+200B,U+25CC";

export interface FaceRule {
  family: string;
  url: string;
  /** A weight ("400") or a variable range ("300 700"). */
  weight: string;
  range: string;
}

const fixed = (family: string, weight: number, khmer: string, latin?: string): FaceRule[] => [
  { family, url: khmer, weight: String(weight), range: KHMER },
  ...(latin ? [{ family, url: latin, weight: String(weight), range: LATIN }] : []),
];
const variable = (family: string, weight: string, khmer: string, latin: string): FaceRule[] => [
  { family, url: khmer, weight, range: KHMER },
  { family, url: latin, weight, range: LATIN },
];

export const LYRIC_FACES: Record<WebLyricFont, FaceRule[]> = {
  "Kantumruy Pro": variable("Kantumruy Pro", "300 700", kantumruyKhmer, kantumruyLatin),
  "Noto Sans Khmer": variable("Noto Sans Khmer", "300 800", notoSansKhmer, notoSansLatin),
  "Noto Serif Khmer": variable("Noto Serif Khmer", "400 800", notoSerifKhmer, notoSerifLatin),
  Battambang: [
    ...fixed("Battambang", 400, battambangKhmer400, battambangLatin400),
    ...fixed("Battambang", 700, battambangKhmer700, battambangLatin700),
    ...fixed("Battambang", 900, battambangKhmer900, battambangLatin900),
  ],
  Hanuman: [
    ...fixed("Hanuman", 400, hanumanKhmer400, hanumanLatin400),
    ...fixed("Hanuman", 700, hanumanKhmer700, hanumanLatin700),
    ...fixed("Hanuman", 900, hanumanKhmer900, hanumanLatin900),
  ],
  Siemreap: fixed("Siemreap", 400, siemreapKhmer),
  Koulen: fixed("Koulen", 400, koulenKhmer, koulenLatin),
  Moul: fixed("Moul", 400, moulKhmer, moulLatin),
  Bayon: fixed("Bayon", 400, bayonKhmer, bayonLatin),
  Dangrek: fixed("Dangrek", 400, dangrekKhmer, dangrekLatin),
  "Kdam Thmor Pro": fixed("Kdam Thmor Pro", 400, kdamKhmer, kdamLatin),
  Fasthand: fixed("Fasthand", 400, fasthandKhmer, fasthandLatin),
};

export const INTERFACE_FACES: FaceRule[] = [
  { family: "Figtree Variable", url: figtreeLatin, weight: "300 900", range: LATIN },
  { family: "Figtree Variable", url: figtreeLatinExt, weight: "300 900", range: LATIN_EXT },
  { family: "Merriweather Variable", url: merriweatherLatin, weight: "300 900", range: LATIN },
  { family: "JetBrains Mono Variable", url: jetbrainsLatin, weight: "100 800", range: LATIN },
  // Khmer interface text: the shipped Khmer faces stand in for the Inter Khmer pair.
  { family: "Inter Khmer Looped", url: kantumruyKhmer, weight: "100 900", range: KHMER_UI },
  { family: "Inter Khmer Loopless", url: notoSansKhmer, weight: "100 900", range: KHMER_UI },
];

export function faceCss(rule: FaceRule): string {
  return `@font-face{font-family:"${rule.family}";font-style:normal;font-display:swap;font-weight:${rule.weight};src:url("${rule.url}") format("woff2");unicode-range:${rule.range};}`;
}

export function allFaceCss(): string {
  return [...Object.values(LYRIC_FACES).flat(), ...INTERFACE_FACES].map(faceCss).join("\n");
}

if (typeof document !== "undefined" && !document.getElementById("vnk-faces")) {
  const style = document.createElement("style");
  style.id = "vnk-faces";
  style.textContent = allFaceCss();
  document.head.appendChild(style);
}
