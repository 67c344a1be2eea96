import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { BOTTOM_HEIGHT } from "@/lib/playback";
import { EditorGrid } from "./EditorGrid";
import { TOAST_BOTTOM, TOAST_GAP } from "./use-toast-clearance";

afterEach(cleanup);

const lift = () => document.documentElement.style.getPropertyValue(TOAST_BOTTOM);

describe("the editor grid lifts the toasts above its bottom row", () => {
  it("by the row, its divider and the gap; with the row as it is dragged; not once it is gone", () => {
    const { unmount } = render(<EditorGrid sidebar={null} preview={null} inspector={null} bottom={null} />);
    expect(lift()).toBe(`${BOTTOM_HEIGHT + 1 + TOAST_GAP}px`);
    const divider = screen.getByTestId("editor-divider");
    divider.setPointerCapture = () => {};
    Object.defineProperty(window, "innerHeight", { value: 1000, configurable: true });
    fireEvent.pointerDown(divider, { button: 0, clientY: 600, pointerId: 1 });
    fireEvent.pointerMove(divider, { clientY: 550, pointerId: 1 });
    fireEvent.pointerUp(divider, { pointerId: 1 });
    const height = Number(divider.getAttribute("aria-valuenow"));
    expect(height).toBe(BOTTOM_HEIGHT + 50);
    expect(lift()).toBe(`${height + 1 + TOAST_GAP}px`);
    unmount();
    expect(lift()).toBe("");
  });
});
