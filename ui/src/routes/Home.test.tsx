import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useParams } from "react-router";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { toast } from "sonner";
import { videoOnlyMp4, wavFile } from "@/lib/audio/containers.test-util";
import { NO_AUDIO_TRACK } from "@/lib/audio/decoded";
import type { AudioAnalysis } from "@/lib/audio/analysis-types";
import { ANALYSES_DATABASE, createSavedAnalyses } from "@/lib/audio/saved-analyses";
import { openDatabase, run, type StoreName } from "@/lib/model/idb";
import { AUTO_ALIGN_KEY, DATABASE_NAME, projectStore } from "@/lib/model/store";
import { sampleProject } from "@/lib/model/fixtures";
import { meterFill } from "@/components/home/StorageMeter";
import { loadEditor } from "./screens";
import { Home } from "./Home";

vi.mock("sonner", () => ({ toast: { error: vi.fn(), success: vi.fn() }, Toaster: () => null }));
vi.mock("./screens", () => ({ loadEditor: vi.fn(async () => ({})) }));

const UNRECOGNISED = "Input has an unsupported or unrecognizable format.";
const wav = (name = "Morning.Song.wav") => new File([wavFile([new Float32Array(8000)], 8000)], name, { type: "audio/wav" });
const text = () => new File(["not a song"], "notes.txt", { type: "text/plain" });
const empty = () => new File([], "empty.mp3", { type: "audio/mpeg" });
const silentVideo = async () => new File([await videoOnlyMp4()], "silent.mp4", { type: "video/mp4" });

async function rows(store: StoreName): Promise<number> {
  const db = await openDatabase(indexedDB, DATABASE_NAME);
  try {
    return await run(db, store, "readonly", (s) => s.count());
  } finally {
    db.close();
  }
}
async function clear() {
  const db = await openDatabase(indexedDB, DATABASE_NAME);
  for (const s of ["projects", "media"] as const) await run(db, s, "readwrite", (st) => st.clear());
  db.close();
  const saved = await openDatabase(indexedDB, ANALYSES_DATABASE, ["analyses"], 1);
  await run(saved, "analyses", "readwrite", (st) => st.clear());
  saved.close();
}
async function analysisKeys(): Promise<string[]> {
  const db = await openDatabase(indexedDB, ANALYSES_DATABASE, ["analyses"], 1);
  try {
    return (await run(db, "analyses", "readonly", (s) => s.getAllKeys())).map(String);
  } finally {
    db.close();
  }
}

function EditorStub() {
  return <div data-testid="editor">{useParams().id}</div>;
}
function renderHome() {
  render(
    <MemoryRouter initialEntries={["/"]}>
      <Routes>
        <Route path="/" element={<Home />} />
        <Route path="/project/:id" element={<EditorStub />} />
      </Routes>
    </MemoryRouter>,
  );
}
const drop = (...files: File[]) => fireEvent.drop(screen.getByTestId("home"), { dataTransfer: { files } });
const createButton = () => screen.getByRole("button", { name: "Create project" }) as HTMLButtonElement;

// The home screen loads these after its first render; loaded here once, so a
// slow first transform does not eat into each check's wait.
beforeAll(async () => {
  await Promise.all([import("@/components/home/ProjectCard"), import("@/components/home/DeleteDialog"), import("@/lib/home/create")]);
});
beforeEach(async () => {
  await clear();
  sessionStorage.clear();
  vi.mocked(toast.error).mockClear();
});
afterEach(cleanup);

describe("home screen: bad input", () => {
  it.each([
    ["a dropped file that is not media", async () => [text()], UNRECOGNISED],
    ["a video without audio", async () => [await silentVideo()], NO_AUDIO_TRACK],
    ["a 0-byte file", async () => [empty()], UNRECOGNISED],
    ["two files, the first not media", async () => [text(), wav()], UNRECOGNISED],
  ])("%s: the message, nothing attached, nothing stored", async (_, files, message) => {
    renderHome();
    drop(...(await files()));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith(message));
    expect(screen.queryByTestId("composer-file")).toBeNull();
    expect(createButton().disabled).toBe(true);
    fireEvent.keyDown(screen.getByLabelText("Lyrics"), { key: "Enter", ctrlKey: true });
    expect(await rows("projects")).toBe(0);
    expect(await rows("media")).toBe(0);
  });
});

describe("home screen: creating", () => {
  it.each([
    ["lyrics with lines", "ក\n\nខ\n", "ក\n\nខ", "p"],
    ["only blank lines", "\n  \n\t\n", "", null],
  ])("%s", async (_, typed, stored, marked) => {
    renderHome();
    drop(wav(), text()); // two at once: the first is taken
    await screen.findByText("Morning.Song.wav");
    expect(screen.getByTestId("composer-file").textContent).toContain("Audio · 0:01 ·");
    fireEvent.change(screen.getByLabelText("Lyrics"), { target: { value: typed } });
    fireEvent.keyDown(screen.getByLabelText("Lyrics"), { key: "Enter", ctrlKey: true });
    const id = (await screen.findByTestId("editor")).textContent!;
    const project = await projectStore().getProject(id);
    expect(project).toMatchObject({ name: "Morning.Song", mode: "audio", lyrics: stored, templateId: "builtin:blue-story" });
    expect(sessionStorage.getItem(AUTO_ALIGN_KEY)).toBe(marked && id);
    expect(await rows("projects")).toBe(1);
    expect(await rows("media")).toBe(1);
    expect(toast.error).not.toHaveBeenCalled();
  });
});

describe("home screen: projects", () => {
  it("lists 12 in the sidebar and all in the grid, newest first", async () => {
    const store = projectStore();
    for (let i = 0; i < 20; i++) await store.putProject(sampleProject({ id: `p${i}`, name: `Song ${i}`, mediaId: `m${i}`, updatedAt: 1000 + i }));
    renderHome();
    const cards = await screen.findAllByTestId("project-card");
    expect(cards.map((c) => c.querySelector("[data-testid=project-name]")?.textContent)).toEqual(
      Array.from({ length: 20 }, (_, i) => `Song ${19 - i}`),
    );
    const recent = () => [...screen.getByTestId("recent").querySelectorAll("a")].map((a) => a.textContent);
    expect(recent()).toEqual(Array.from({ length: 12 }, (_, i) => `Song ${19 - i}`));
    expect(screen.getByTestId("project-count").textContent).toBe("20");
  });

  it("Delete removes the project, its media and its song's saved analysis; another project keeps its own", async () => {
    const store = projectStore();
    const analyses = createSavedAnalyses();
    for (const [id, name] of [["gone", "Gone"], ["kept", "Kept"]]) {
      const song = new Blob([`song of ${id}`], { type: "audio/wav" });
      await store.putMedia(`m-${id}`, song);
      await store.putProject(sampleProject({ id, name, mediaId: `m-${id}` }));
      await analyses.save(`m-${id}`, song, { duration: 1 } as AudioAnalysis);
    }
    renderHome();
    const card = (await screen.findAllByTestId("project-card")).find((c) => c.textContent?.includes("Gone"))!;
    fireEvent.pointerDown(within(card).getByRole("button", { name: "Project options" }), { button: 0, ctrlKey: false, pointerType: "mouse" });
    fireEvent.click(await screen.findByRole("menuitem", { name: "Delete" }));
    fireEvent.click(await screen.findByRole("button", { name: "Delete" }));
    await waitFor(() => expect(screen.getByTestId("project-count").textContent).toBe("1"));
    await waitFor(async () => expect(await analysisKeys()).toEqual(["m-kept"]));
    expect([await rows("projects"), await rows("media")]).toEqual([1, 1]);
  });

  it("fetches the editor once the projects are shown, not before", async () => {
    vi.mocked(loadEditor).mockClear();
    renderHome();
    expect(loadEditor).not.toHaveBeenCalled();
    await screen.findByTestId("project-count");
    await waitFor(() => expect(loadEditor).toHaveBeenCalledTimes(1));
  });
});

describe("storage meter", () => {
  it.each([
    [{ usage: 1, quota: 1_000_000 }, 1],
    [{ usage: 250, quota: 1000 }, 25],
    [{ usage: 1000, quota: 1000 }, 100],
  ])("%j fills %d %%", (estimate, percent) => expect(meterFill(estimate)).toBeCloseTo(percent));
});
