import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createStore, Provider } from "jotai";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TooltipProvider } from "@/components/ui/tooltip";
import { currentProject, history, replaceProject, type Store } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import { Sidebar } from "./Sidebar";
import { REDO_LABEL, UNDO_LABEL, saveLabel } from "./labels";
import { PlaybackClock } from "@/lib/clock";

// jsdom has no canvas: the gallery's cards get a stand-in picture.
vi.mock("@/lib/templates/thumbnail", async (original) => ({
  ...(await original<typeof import("@/lib/templates/thumbnail")>()),
  cachedThumbnail: () => null,
  templateThumbnail: async () => "data:image/jpeg;base64,AAAA",
}));

let store: Store;
beforeEach(() => {
  store = createStore();
  // A freshly opened project that was saved after its last change.
  store.set(currentProject, sampleProject({ file: { path: "/home/user/Song.vnk", savedAt: 2000 }, updatedAt: 1000 }));
});
afterEach(cleanup);

function show() {
  render(
    <MemoryRouter>
      <Provider store={store}>
        <TooltipProvider>
          <Sidebar clock={new PlaybackClock()} />
        </TooltipProvider>
      </Provider>
    </MemoryRouter>,
  );
}
// Accessible names collapse the labels' two spaces: find buttons by their exact label.
const button = (label: string) => {
  const found = document.querySelector<HTMLButtonElement>(`button[aria-label="${label}"]`) ?? screen.queryByRole("button", { name: label });
  if (!found) throw new Error(`no button labelled ${JSON.stringify(label)}`);
  return found as HTMLButtonElement;
};

describe("labels", () => {
  it.each([
    [true, "Save  Ctrl+S (unsaved changes)"],
    [false, "Save  Ctrl+S"],
  ])("dirty %s → %j", (dirty, label) => {
    expect(saveLabel(dirty)).toBe(label);
  });
});

describe("header", () => {
  it("links back to all projects; undo and redo are disabled in a freshly opened project", () => {
    show();
    const back = screen.getByRole("link", { name: "All projects" });
    expect(back.getAttribute("href")).toBe("/");
    expect(back.getAttribute("title")).toBe("All projects");
    expect(button(UNDO_LABEL).disabled).toBe(true);
    expect(button(REDO_LABEL).disabled).toBe(true);
    expect(button(saveLabel(false))).toBeTruthy();
    expect(screen.queryByTestId("unsaved-dot")).toBeNull();
  });

  it("typing the name makes one coalesced edit; the save label and dot follow dirty; undo and redo follow history", () => {
    show();
    const field = screen.getByRole("textbox", { name: "Project name" }) as HTMLInputElement;
    expect(field.getAttribute("spellcheck")).toBe("false");
    fireEvent.change(field, { target: { value: "Song 2" } });
    fireEvent.change(field, { target: { value: "Song 22" } });
    expect(store.get(currentProject)!.name).toBe("Song 22");
    expect(store.get(history).past).toHaveLength(1);
    expect(button(saveLabel(true))).toBeTruthy();
    expect(screen.getByTestId("unsaved-dot")).toBeTruthy();
    fireEvent.click(button(UNDO_LABEL));
    expect(store.get(currentProject)!.name).toBe("Song");
    expect(button(REDO_LABEL).disabled).toBe(false);
    expect(button(UNDO_LABEL).disabled).toBe(true);
    // A save stamps the file after the last change: the label loses its note.
    act(() => replaceProject((p) => ({ ...p, file: { path: "/x.vnk", savedAt: p.updatedAt + 1 } }), store));
    expect(button(saveLabel(false))).toBeTruthy();
    expect(screen.queryByTestId("unsaved-dot")).toBeNull();
  });
});

describe("tabs", () => {
  it("shows Lyrics first, then Themes and Media, one panel at a time", () => {
    show();
    expect(screen.getAllByRole("tab").map((t) => [t.textContent, t.getAttribute("aria-selected")])).toEqual([
      ["Lyrics", "true"], ["Themes", "false"], ["Media", "false"],
    ]);
    expect(screen.getByTestId("lyrics-panel")).toBeTruthy();
    fireEvent.click(screen.getByRole("tab", { name: "Themes" }));
    expect(screen.getByTestId("template-gallery")).toBeTruthy();
    expect(screen.queryByTestId("lyrics-panel")).toBeNull();
    fireEvent.click(screen.getByRole("tab", { name: "Media" }));
    expect(screen.getByTestId("media-panel")).toBeTruthy();
  });
});

describe("Save current", () => {
  it.each([
    ["", true],
    ["    ", true],
    [" Dusk ", false],
  ])("name %j → Save template disabled %s; the note shows without user templates", (name, disabled) => {
    show();
    fireEvent.click(screen.getByRole("tab", { name: "Themes" }));
    expect(screen.getByText("Tweak a theme in the inspector, then save it to reuse.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Save current" }));
    expect(screen.getByText("Saves colors, visualizer, text and effects as a reusable template.")).toBeTruthy();
    const field = screen.getByPlaceholderText("Template name");
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: name } });
    expect(button("Save template").disabled).toBe(disabled);
  });
});
