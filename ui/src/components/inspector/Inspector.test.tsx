import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { createStore, Provider } from "jotai";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TooltipProvider } from "@/components/ui/tooltip";
import { coverImage, currentProject, history, installedFonts, type Store } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import { Inspector } from "./Inspector";

let store: Store;
beforeEach(() => {
  store = createStore();
  store.set(currentProject, { ...sampleProject(), templateId: "builtin:blue-story" });
  store.set(installedFonts, ["Arial", "Khmer OS Moul"]);
});
afterEach(cleanup);

function show(exportPanel?: React.ReactNode) {
  render(
    <Provider store={store}>
      <TooltipProvider>
        <Inspector exportPanel={exportPanel} />
      </TooltipProvider>
    </Provider>,
  );
}
const section = (title: string) => screen.getByRole("heading", { name: title }).closest("section")!;
const style = () => store.get(currentProject)!.style;
const steps = () => store.get(history).past.length;
const patchStyle = (f: (s: ReturnType<typeof style>) => void) =>
  act(() => {
    const p = store.get(currentProject)!;
    const s = structuredClone(p.style);
    f(s);
    store.set(currentProject, { ...p, style: s });
  });

describe("Inspector", () => {
  it("shows the eight sections in order and the design tab first", () => {
    show();
    const headings = within(screen.getByRole("tabpanel", { name: "Design" })).getAllByRole("heading").map((h) => h.textContent);
    expect(headings).toEqual(["Lyrics", "Fill", "Romanization", "Intro title", "Palette", "Visualizer", "Background", "Effects"]);
    expect(screen.getAllByRole("tab").map((t) => [t.textContent, t.getAttribute("aria-selected")])).toEqual([["Design", "true"], ["Export", "false"]]);
  });

  it("keeps both tabs mounted and shows the export panel it is given", () => {
    show(<p>export panel here</p>);
    expect(screen.getByText("export panel here").closest("[role=tabpanel]")).toHaveProperty("hidden", true);
    fireEvent.click(screen.getByRole("tab", { name: "Export" }));
    expect(screen.getByText("export panel here").closest("[role=tabpanel]")).toHaveProperty("hidden", false);
    const design = document.querySelector<HTMLElement>('[role=tabpanel][aria-label="Design"]')!;
    expect(design.hidden).toBe(true);
    expect(within(design).getByRole("heading", { name: "Lyrics", hidden: true })).toBeTruthy();
  });

  // Each slider shows its value in its own format.
  it.each([
    ["Lyrics", "Spacing", "1.80×"],
    ["Fill", "Backing", "0%"],
    ["Fill", "Glow", "0"],
    ["Visualizer", "Size", "1.00×"],
    ["Visualizer", "Opacity", "100%"],
  ])("%s %s shows %s", (title, label, text) => {
    show();
    expect(within(section(title)).getByLabelText(label)).toHaveProperty("value", text);
  });

  it("writes through the editor: one undo step per field, and the template is cleared", () => {
    show();
    const spacing = within(section("Lyrics")).getByLabelText("Spacing");
    fireEvent.keyDown(spacing, { key: "ArrowUp" });
    fireEvent.keyDown(spacing, { key: "ArrowUp" });
    expect(style().text.lineHeight).toBe(1.9);
    expect(steps()).toBe(1);
    expect(store.get(currentProject)!.templateId).toBeNull();
    fireEvent.keyDown(within(section("Fill")).getByLabelText("Glow"), { key: "ArrowUp", shiftKey: true });
    expect(style().text.glow).toBe(10);
    expect(steps()).toBe(2);
    fireEvent.click(within(section("Effects")).getByRole("checkbox", { name: "Film grain" }));
    expect(style().effects.grain).toBe(true);
    fireEvent.click(within(section("Lyrics")).getByRole("button", { name: "Align left" }));
    expect(style().text.align).toBe("left");
    fireEvent.click(within(section("Fill")).getByRole("button", { name: "Solid" }));
    expect(style().text.gradient).toBe(false);
    expect(steps()).toBe(5);
  });

  // Typed text is read in the field's own unit, then snapped and clamped.
  it.each([
    ["Fill", "Backing", "42", (s: any) => s.text.plate, 0.42],
    ["Fill", "Backing", "42%", (s: any) => s.text.plate, 0.42],
    ["Fill", "Backing", "250%", (s: any) => s.text.plate, 1],
    ["Visualizer", "Opacity", "7.5", (s: any) => s.visualizer.opacity, 0.08],
    ["Lyrics", "Spacing", "2.52×", (s: any) => s.text.lineHeight, 2.5],
    ["Fill", "Glow", "12", (s: any) => s.text.glow, 12],
  ])("%s %s typed as %j", (title, label, text, read, value) => {
    show();
    const input = within(section(title)).getByLabelText(label);
    fireEvent.focus(input);
    fireEvent.change(input, { target: { value: text } });
    fireEvent.blur(input);
    expect(read(style())).toBe(value);
  });

  it("types a weight within its limits", () => {
    show();
    const w = within(section("Lyrics")).getByLabelText("Weight");
    fireEvent.keyDown(w, { key: "ArrowUp", shiftKey: true });
    expect(style().text.weight).toBe(900);
    fireEvent.focus(w);
    fireEvent.change(w, { target: { value: "350" } });
    fireEvent.blur(w);
    expect(style().text.weight).toBe(400);
  });

  it.each([
    ["visualizer None hides its three rows", (s: any) => (s.visualizer.kind = "none"), "Visualizer", ["Style"]],
    ["a ring shows them", () => {}, "Visualizer", ["Style", "Size", "Reactivity", "Opacity"]],
  ])("%s", (_name, patch, title, labels) => {
    show();
    patchStyle(patch);
    const rowLabels = [...section(title).querySelectorAll("span.w-16")].map((s) => s.textContent);
    expect(rowLabels).toEqual(labels);
  });

  it("an audio project without a cover shows the note; with one, the image rows", () => {
    show();
    const bg = () => section("Background");
    expect(within(bg()).getByText("Add a cover image from the Media tab.")).toBeTruthy();
    act(() => store.set(coverImage, {} as HTMLImageElement));
    expect(within(bg()).queryByText("Add a cover image from the Media tab.")).toBeNull();
    expect(within(bg()).getByText("Image")).toBeTruthy();
    expect(within(bg()).getByRole("checkbox", { name: "B&W" })).toBeTruthy();
  });

  it("shows fallbacks while a field is unset: the romanized font's default, the lyric font for the title", () => {
    show();
    patchStyle((s) => {
      s.text.roman = true;
      s.text.romanFont = null;
      s.text.font = "Moul";
    });
    expect(within(section("Romanization")).getByRole("button", { name: "Romanized font" }).textContent).toContain("Figtree (default)");
    expect(within(section("Intro title")).getByRole("button", { name: "Title font" }).textContent).toContain("Moul (lyrics)");
    expect(within(section("Lyrics")).getByRole("button", { name: "Lyrics font" }).textContent).toContain("Moul");
  });

  it("shows an empty inspector without a project", () => {
    store.set(currentProject, null);
    show();
    expect(screen.getByText("No project is open.")).toBeTruthy();
  });
});

describe("FontPicker in the inspector", () => {
  beforeEach(() => {
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue({ left: 0, top: 0, right: 200, bottom: 28, width: 200, height: 28, x: 0, y: 0, toJSON: () => ({}) } as DOMRect);
  });
  afterEach(() => vi.restoreAllMocks());

  it("picks an installed family for the fallback, then none", async () => {
    show();
    const button = within(section("Lyrics")).getByRole("button", { name: "Fallback font" });
    fireEvent.click(button);
    const list = await screen.findByRole("listbox");
    const options = within(list).getAllByRole("option").map((o) => o.textContent);
    expect(options[0]).toBe("None");
    fireEvent.change(screen.getByPlaceholderText("Search fonts"), { target: { value: "moul" } });
    await vi.waitFor(() => expect(within(screen.getByRole("listbox")).getAllByRole("option")).toHaveLength(2));
    fireEvent.click(within(screen.getByRole("listbox")).getByRole("option", { name: /Khmer OS Moul/ }));
    expect(style().text.fallback).toBe("Khmer OS Moul");
    expect(screen.queryByRole("listbox")).toBeNull();
    fireEvent.click(within(section("Lyrics")).getByRole("button", { name: "Fallback font" }));
    fireEvent.click(within(await screen.findByRole("listbox")).getByRole("option", { name: "None" }));
    expect(style().text.fallback).toBeNull();
  });
});
