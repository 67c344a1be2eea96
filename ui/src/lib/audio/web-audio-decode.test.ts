import { describe, expect, it } from "vitest";
import { webAudioFirst } from "./web-audio-decode";

const WEBKIT = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15";
const CHROMIUM = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Safari/537.36";
const bytes = (...b: number[]) => new Uint8Array([...b, 0, 0, 0, 0]).buffer;
const text = (t: string) => bytes(...[...t].map((c) => c.charCodeAt(0)));

describe("which songs go to Web Audio first", () => {
  it.each([
    ["MP3 with an ID3 tag", text("ID3"), true],
    ["MP3 starting with a layer III frame", bytes(0xff, 0xfb, 0x90), true],
    ["MPEG-2 layer III", bytes(0xff, 0xf3), true],
    ["FLAC", text("fLaC"), true],
    ["AAC in ADTS (the same sync, layer 0)", bytes(0xff, 0xf1), false],
    ["MP2 (layer II)", bytes(0xff, 0xfd), false],
    ["WAVE", text("RIFF"), false],
    ["MP4 / M4A", bytes(0, 0, 0, 0x20, 0x66, 0x74, 0x79, 0x70), false],
    ["Ogg", text("OggS"), false],
    ["an empty file", new ArrayBuffer(0), false],
    ["a single byte", new Uint8Array([0xff]).buffer, false],
  ])("%s", (_, b, onWebKit) => {
    expect(webAudioFirst(b, WEBKIT)).toBe(onWebKit);
    expect(webAudioFirst(b, CHROMIUM)).toBe(false);
  });
});
