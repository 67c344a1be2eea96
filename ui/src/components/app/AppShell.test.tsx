import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { getDefaultStore } from "jotai";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { provideProjectFiles } from "@/lib/app/project-files";
import { askReplace, KEEP_LABEL, REPLACE_LABEL, REPLACE_TITLE } from "@/lib/app/replace-prompt";
import { currentProject, edit } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import { deferred } from "@/lib/timing/env.test-util";
import { AppShell } from "./AppShell";

vi.mock("sonner", () => ({ toast: { error: vi.fn(), success: vi.fn() } }));

const store = getDefaultStore();
/** Saves the test settles by hand. */
const saves: ReturnType<typeof deferred<boolean>>[] = [];
beforeEach(() => {
  saves.length = 0;
  store.set(currentProject, sampleProject());
  provideProjectFiles({
    openProjectFile: async () => null,
    // As the real one: the file holds the project as it was when the save began.
    saveProject: async () => {
      const savedAt = store.get(currentProject)!.updatedAt;
      const save = deferred<boolean>();
      saves.push(save);
      const wrote = await save.promise;
      if (wrote) store.set(currentProject, { ...store.get(currentProject)!, file: { path: "/a.vnk", savedAt } });
      return wrote;
    },
  });
});
afterEach(() => {
  cleanup();
  store.set(currentProject, null);
});

function shell() {
  render(
    <MemoryRouter initialEntries={["/project/p1"]}>
      <Routes>
        <Route element={<AppShell />}>
          <Route path="/project/:id" element={<p>editor</p>} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
}
const ctrlS = (repeat = false) => fireEvent.keyDown(window, { key: "s", ctrlKey: true, repeat });
const settle = async (i: number, wrote = true) => {
  saves[i]!.resolve(wrote);
  await act(async () => undefined);
};

describe("saving from the keyboard", () => {
  it("holding Ctrl+S (a press and four repeats) saves once", async () => {
    shell();
    ctrlS();
    for (let i = 0; i < 4; i++) ctrlS(true);
    await settle(0);
    expect(saves).toHaveLength(1);
  });

  const rename = () => edit((p) => ({ ...p, name: "During" }), null, store);
  it.each([
    ["nothing changed meanwhile: one save", () => undefined, true, 1],
    ["the first wrote nothing (cancelled) and nothing changed: one save", () => undefined, false, 1],
    ["an edit meanwhile: one more save after it", rename, true, 2],
    ["an edit meanwhile, the first wrote nothing: one more save after it", rename, false, 2],
  ])("presses while a save writes: %s", async (_, during, wrote, count) => {
    shell();
    ctrlS();
    ctrlS();
    ctrlS();
    expect(saves).toHaveLength(1);
    during();
    await settle(0, wrote);
    expect(saves).toHaveLength(count);
    if (count > 1) await settle(1);
    expect(saves).toHaveLength(count);
  });
});

describe("the question before newer changes are replaced", () => {
  it.each([
    [KEEP_LABEL, false],
    [REPLACE_LABEL, true],
  ])("%s answers %s and closes it", async (label, answer) => {
    shell();
    let answered: boolean | null = null;
    act(() => void askReplace(store).then((a) => (answered = a)));
    expect(await screen.findByText(REPLACE_TITLE)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: label }));
    await waitFor(() => expect(answered).toBe(answer));
    await waitFor(() => expect(screen.queryByText(REPLACE_TITLE)).toBeNull());
  });
});
