// Small records for tests and the gallery.
import { readProject, type Project } from "./schema";

export function sampleProject(over: Record<string, unknown> = {}): Project {
  return readProject({
    id: "p1",
    name: "Song",
    mode: "audio",
    mediaId: "m1",
    createdAt: 1000,
    updatedAt: 1000,
    lines: [{ id: "l1", words: [{ text: "ស្រឡាញ់", start: 1, end: 1.5 }] }],
    ...over,
  });
}
