import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { createStore, Provider } from "jotai";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installedFonts } from "@/lib/model/editor";
import { FontPicker } from "./FontPicker";

afterEach(cleanup);

const FAMILIES = Array.from({ length: 500 }, (_, i) => `Family ${String(i).padStart(3, "0")}`);

function open(installed: string[], desktop = true, emptyLabel?: string) {
  const store = createStore();
  store.set(installedFonts, installed);
  const loadFace = vi.fn(async (f: string) => `vnk-preview-${f}`);
  const chosen: (string | null)[] = [];
  function Harness() {
    const [value, setValue] = useState<string | null>("Moul");
    return <FontPicker aria-label="Font" value={value} emptyLabel={emptyLabel} desktop={desktop} loadFace={loadFace} onChange={(f) => (chosen.push(f), setValue(f))} />;
  }
  render(
    <Provider store={store}>
      <Harness />
    </Provider>,
  );
  fireEvent.click(screen.getByRole("button", { name: "Font" }));
  return { list: screen.getByRole("listbox"), loadFace, chosen };
}
const rowTops = (list: HTMLElement) => [...list.firstElementChild!.children].map((c) => parseInt((c as HTMLElement).style.top));

describe("FontPicker", () => {
  it("keeps only the window's rows in the document while scrolling 500 families", () => {
    const { list } = open(FAMILIES);
    expect(list.style.height).toBe("320px");
    expect((list.firstElementChild as HTMLElement).style.height).toBe(`${(1 + 12 + 1 + 500) * 32}px`);
    expect(rowTops(list)).toEqual(Array.from({ length: 16 }, (_, i) => i * 32));
    list.scrollTop = 3200;
    fireEvent.scroll(list);
    const tops = rowTops(list);
    expect(tops[0]).toBe(94 * 32);
    expect(tops).toHaveLength(22);
    // Row 100 is the 86th installed family (after the web header, twelve web rows and the device header).
    expect(within(list).getByRole("option", { name: /Family 086/ })).toBeTruthy();
  });

  it("marks the chosen family, draws web rows in their own face and installed rows in the interface face at first", () => {
    const { list } = open(["Arial"]);
    const moul = within(list).getByRole("option", { name: /^Moul/ });
    expect(moul.getAttribute("aria-selected")).toBe("true");
    expect(moul.querySelector("span")!.style.fontFamily).toContain("Moul");
    const arial = within(list).getByRole("option", { name: /Arial/ });
    expect(arial.querySelector("span")!.style.fontFamily).toBe("");
    expect(arial.textContent).toContain("Aa ក ខ");
  });

  it("searching scrolls back to the top and choosing closes the list", async () => {
    const { list, chosen } = open(FAMILIES);
    list.scrollTop = 3200;
    fireEvent.scroll(list);
    fireEvent.change(screen.getByPlaceholderText("Search fonts"), { target: { value: "family 49" } });
    await vi.waitFor(() => expect(within(screen.getByRole("listbox")).getAllByRole("option")).toHaveLength(10));
    expect(screen.getByRole("listbox").scrollTop).toBe(0);
    fireEvent.click(within(screen.getByRole("listbox")).getByRole("option", { name: /Family 493/ }));
    expect(chosen).toEqual(["Family 493"]);
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(screen.getByRole("button", { name: "Font" }).textContent).toBe("Family 493");
  });

  it("in a browser, without installed families, ends with the desktop note", () => {
    const { list } = open([], false);
    expect(list.textContent!.endsWith("On this deviceAvailable in the desktop app")).toBe(true);
  });

  it("switches an installed row to its preview face once loaded", async () => {
    vi.useFakeTimers();
    try {
      const { list, loadFace } = open(["Arial"]);
      expect(loadFace).not.toHaveBeenCalled();
      await act(() => vi.advanceTimersByTimeAsync(150));
      expect(loadFace).toHaveBeenCalledWith("Arial");
      const arial = within(list).getByRole("option", { name: /Arial/ });
      expect(arial.getAttribute("data-face")).toBe("vnk-preview-Arial");
      expect(arial.querySelector("span")!.style.fontFamily).toContain("vnk-preview-Arial");
    } finally {
      vi.useRealTimers();
    }
  });
});
