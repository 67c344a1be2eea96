import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { INTERACTIVE_MARK, markInteractive } from "@/lib/home/startup";
import { AfterInteractive } from "./AfterInteractive";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const late = () => render(<AfterInteractive><p>late part</p></AfterInteractive>);

// In this order: the page's mark, once left, stays for the rest of the file.
describe("AfterInteractive", () => {
  it("stays empty until the home screen takes input, or a second has passed without it", async () => {
    vi.useFakeTimers();
    late();
    await act(() => vi.advanceTimersByTimeAsync(900));
    expect(screen.queryByText("late part")).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(screen.getByText("late part")).toBeTruthy();
  });

  it("shows its children after the home screen's mark, and at once on later mounts", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "requestAnimationFrame"] });
    late();
    markInteractive();
    await act(() => vi.advanceTimersByTimeAsync(50));
    expect(performance.getEntriesByName(INTERACTIVE_MARK, "mark")).toHaveLength(1);
    expect(screen.getByText("late part")).toBeTruthy();
    cleanup();
    late();
    await act(() => Promise.resolve());
    expect(screen.getByText("late part")).toBeTruthy();
  });
});
