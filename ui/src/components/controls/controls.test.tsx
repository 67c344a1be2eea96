import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TooltipProvider } from "@/components/ui/tooltip";
import { ColorField } from "./ColorField";
import { ColorPicker } from "./ColorPicker";
import { Slider } from "./Slider";
import { ScrubField } from "./ScrubField";
import { Checkbox, Segmented } from "./choice";

const RECT = { left: 0, top: 0, right: 208, bottom: 144, width: 208, height: 144, x: 0, y: 0, toJSON: () => ({}) };
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue(RECT as DOMRect);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

/** A control under test with its value kept in state, and every change recorded. */
function withState<T>(initial: T, make: (value: T, set: (v: T) => void) => React.ReactElement) {
  const changes: T[] = [];
  function Harness() {
    const [value, setValue] = useState(initial);
    return make(value, (v) => {
      changes.push(v);
      setValue(v);
    });
  }
  render(
    <TooltipProvider>
      <Harness />
    </TooltipProvider>,
  );
  return changes;
}

const press = (el: Element, x: number, y = 10) => fireEvent.pointerDown(el, { button: 0, clientX: x, clientY: y, pointerId: 1 });
const move = (el: Element, x: number, y = 10) => fireEvent.pointerMove(el, { clientX: x, clientY: y, pointerId: 1 });
const release = (el: Element, x: number, y = 10) => fireEvent.pointerUp(el, { clientX: x, clientY: y, pointerId: 1 });

describe("Slider", () => {
  const slider = (initial = 54, props: Partial<React.ComponentProps<typeof Slider>> = {}) => {
    const changes = withState(initial, (v, set) => <Slider value={v} onChange={set} min={16} max={160} aria-label="Size" {...props} />);
    const input = screen.getByLabelText("Size") as HTMLInputElement;
    return { changes, input, bar: input.parentElement! };
  };

  it.each([
    ["a click", [] as number[]],
    ["a 3-pixel wobble", [3, -2, 2.9]],
  ])("%s changes nothing and puts the caret in the text field", (_name, wobble) => {
    const { changes, input, bar } = slider();
    press(bar, 100);
    for (const dx of wobble) move(bar, 100 + dx);
    release(bar, 100);
    expect(changes).toEqual([]);
    expect(document.activeElement).toBe(input);
  });

  it("a drag past 4 pixels sets the value at the pointer, snapped to the step", () => {
    const { changes, bar } = slider(1, { min: 1, max: 3, step: 0.05, format: (v) => v.toFixed(2) });
    press(bar, 50);
    move(bar, 54);
    move(bar, 8 + 85);
    release(bar, 8 + 85);
    expect(changes.at(-1)).toBe(1.85);
    expect(changes.every((v) => Number(v.toFixed(2)) === v)).toBe(true);
  });

  it.each([
    ["54px", "Enter", [54]],
    ["abc", "Enter", []],
    ["500", "Enter", [160]],
    ["70", "Escape", []],
  ])("typing %j then %s commits %j", (text, key, out) => {
    const { changes, input } = slider(40);
    act(() => input.focus());
    fireEvent.change(input, { target: { value: text } });
    fireEvent.keyDown(input, { key });
    act(() => input.blur());
    expect(changes).toEqual(out);
    if (key === "Escape") expect(input.value).toBe("40");
  });

  it.each([
    ["ArrowUp with Shift at 700, max 900", 700, "ArrowUp", true, 900],
    ["ArrowUp at 700", 700, "ArrowUp", false, 800],
    ["ArrowDown with Shift at 300, min 100", 300, "ArrowDown", true, 100],
  ])("%s gives %d", (_name, initial, key, shiftKey, out) => {
    const changes = withState(initial, (v, set) => <Slider value={v} onChange={set} min={100} max={900} step={100} aria-label="Weight" />);
    const input = screen.getByLabelText("Weight") as HTMLInputElement;
    act(() => input.focus());
    fireEvent.keyDown(input, { key, shiftKey });
    expect(changes).toEqual([out]);
    expect(input.value).toBe(String(out));
  });
});

describe("typed fields commit only a changed value", () => {
  const fractional = () => {
    const changes = withState(1.85, (v, set) => <Slider value={v} onChange={set} min={1} max={3} step={0.05} aria-label="Scale" />);
    const input = screen.getByLabelText("Scale") as HTMLInputElement;
    return { changes, input, bar: input.parentElement! };
  };
  it.each([
    ["a click, then leaving", [], (_input: HTMLInputElement, bar: HTMLElement) => (press(bar, 100), release(bar, 100))],
    ["focusing and leaving", [], () => undefined],
    ["typing the same value", [], (input: HTMLInputElement) => fireEvent.change(input, { target: { value: "1.85" } })],
    ["an arrow step, then leaving", [1.9], (input: HTMLInputElement) => fireEvent.keyDown(input, { key: "ArrowUp" })],
  ])("a slider of step 0.05 at 1.85 shown as 2: %s commits %j", (_name, out, action) => {
    const { changes, input, bar } = fractional();
    act(() => input.focus());
    action(input, bar);
    act(() => input.blur());
    expect(changes).toEqual(out);
  });

  it.each([
    ["focusing and leaving", null],
    ["typing the same digits in lower case", "24b1b1"],
  ])("a colour field at #24B1B1: %s commits nothing", (_name, typed) => {
    const changes = withState("#24B1B1", (v, set) => <ColorField color={v} onChange={set} />);
    const input = screen.getByLabelText("Hex colour") as HTMLInputElement;
    act(() => input.focus());
    if (typed !== null) fireEvent.change(input, { target: { value: typed } });
    act(() => input.blur());
    expect(changes).toEqual([]);
  });

  it.each([
    ["focusing and leaving 0.333 (shown as 33%)", 0.333, null],
    ["typing the shown 40% at 0.4", 0.4, "40%"],
  ])("an opacity: %s commits nothing", (_name, initial, typed) => {
    const opacities = withState(initial, (o, set) => <ColorField color="#ffffff" onChange={() => undefined} opacity={o} onOpacityChange={set} />);
    const input = screen.getByLabelText("Opacity") as HTMLInputElement;
    act(() => input.focus());
    if (typed !== null) fireEvent.change(input, { target: { value: typed } });
    fireEvent.keyDown(input, { key: "Enter" });
    act(() => input.blur());
    expect(opacities).toEqual([]);
  });
});

describe("ScrubField", () => {
  it("dragging the handle moves by one step a pixel, ten with Shift, clamped", () => {
    const changes = withState(0.2, (v, set) => <ScrubField value={v} onChange={set} label="T" hint="Tracking" min={-0.1} max={0.5} step={0.01} />);
    const handle = screen.getByText("T");
    press(handle, 100);
    fireEvent.pointerMove(window, { clientX: 103 });
    fireEvent.pointerMove(window, { clientX: 102, shiftKey: true });
    fireEvent.pointerMove(window, { clientX: 200 });
    fireEvent.pointerUp(window, { clientX: 200 });
    fireEvent.pointerMove(window, { clientX: 90 });
    expect(changes).toEqual([0.23, 0.4, 0.5]);
  });
});

describe("Segmented and Checkbox", () => {
  it("the selected item shows pressed; a click picks another", () => {
    const changes = withState("left", (v, set) => (
      <Segmented value={v} onChange={set} items={[{ value: "left", label: "Left" }, { value: "right", label: "Right" }]} />
    ));
    expect(screen.getByLabelText("Left").getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(screen.getByLabelText("Right"));
    expect(changes).toEqual(["right"]);
    expect(screen.getByLabelText("Right").getAttribute("aria-pressed")).toBe("true");
  });
  it("the whole row toggles", () => {
    const changes = withState(false, (v, set) => <Checkbox checked={v} onChange={set} label="Romanized line" />);
    fireEvent.click(screen.getByText("Romanized line"));
    expect(screen.getByRole("checkbox").getAttribute("aria-checked")).toBe("true");
    expect(changes).toEqual([true]);
  });
});

describe("ColorField", () => {
  const field = (initial = "#123456") => {
    const changes = withState(initial, (v, set) => <ColorField color={v} onChange={set} />);
    return { changes, input: screen.getByLabelText("Hex colour") as HTMLInputElement };
  };
  it("shows six upper-case digits", () => {
    expect(field("#e37434").input.value).toBe("E37434");
  });
  it.each([
    ["ABC", "blur", ["#aabbcc"]],
    ["#E37434", "Enter", ["#e37434"]],
    ["ABCDE", "blur", []],
    ["ABC", "Escape", []],
  ])("typing %j then %s commits %j", (text, how, out) => {
    const { changes, input } = field();
    act(() => input.focus());
    fireEvent.change(input, { target: { value: text } });
    if (how === "blur") act(() => input.blur());
    else fireEvent.keyDown(input, { key: how });
    expect(changes).toEqual(out);
    if (out.length === 0) expect(input.value).toBe("123456");
  });

  const withOpacity = (initial = 0.4) => {
    const opacities: number[] = [];
    function Harness() {
      const [o, setO] = useState(initial);
      return <ColorField color="#ffffff" onChange={() => undefined} opacity={o} onOpacityChange={(v) => (opacities.push(v), setO(v))} />;
    }
    render(
      <TooltipProvider>
        <Harness />
      </TooltipProvider>,
    );
    return { opacities, input: screen.getByLabelText("Opacity") as HTMLInputElement, root: screen.getByTestId("color-field") };
  };
  it.each([
    ["150", [1]],
    ["-5 %", [0]],
    ["45.6%", [0.46]],
    ["x", []],
  ])("opacity typed as %j commits %j", (text, out) => {
    const { opacities, input } = withOpacity();
    act(() => input.focus());
    fireEvent.change(input, { target: { value: text } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(opacities).toEqual(out);
  });
  it("a drag across the field sets the opacity after 4 pixels, to hundredths", () => {
    const { opacities, root, input } = withOpacity();
    press(root, 100);
    move(root, 103);
    expect(opacities).toEqual([]);
    move(root, 52);
    move(root, 300);
    release(root, 300);
    expect(opacities).toEqual([0.25, 1]);
    expect(input.value).toBe("100%");
  });
  it("a drag in the opened picker changes the colour, not the opacity", async () => {
    const colours: string[] = [];
    const opacities: number[] = [];
    function Harness() {
      const [c, setC] = useState("#ff0000");
      return (
        <ColorField color={c} onChange={(v) => (colours.push(v), setC(v))} opacity={0.4} onOpacityChange={(v) => opacities.push(v)} />
      );
    }
    render(
      <TooltipProvider>
        <Harness />
      </TooltipProvider>,
    );
    fireEvent.click(screen.getByLabelText("Pick a colour"));
    const square = await screen.findByTestId("sv-square");
    press(square, 20, 20);
    move(square, 120, 60);
    release(square, 120, 60);
    expect(colours.length).toBeGreaterThan(0);
    expect(colours.at(-1)).not.toBe("#ff0000");
    expect(opacities).toEqual([]);
  });
});

describe("ColorPicker", () => {
  it("dragging the square to the bottom gives black, and the hue survives it", () => {
    const changes = withState("#ff0000", (v, set) => <ColorPicker color={v} onChange={set} />);
    const square = screen.getByTestId("sv-square");
    const hue = screen.getByTestId("hue-bar");
    press(square, 208, 144);
    release(square, 208, 144);
    expect(changes.at(-1)).toBe("#000000");
    press(hue, 208 / 3); // hue 120
    release(hue, 208 / 3);
    expect(changes.at(-1)).toBe("#000000");
    press(square, 208, 0);
    release(square, 208, 0);
    expect(changes.at(-1)).toBe("#00ff00");
  });
  it("takes a new input colour that differs from the one it emitted", () => {
    function Harness() {
      const [c, setC] = useState("#000000");
      return (
        <>
          <button onClick={() => setC("#0000FF")}>blue</button>
          <ColorPicker color={c} onChange={setC} />
        </>
      );
    }
    render(
      <TooltipProvider>
        <Harness />
      </TooltipProvider>,
    );
    fireEvent.click(screen.getByText("blue"));
    const square = screen.getByTestId("sv-square");
    const marker = square.querySelector("span")!;
    expect(marker.style.left).toBe("100%");
    expect(marker.style.top).toBe("0%");
  });
  it("a swatch sets the colour", () => {
    const changes = withState("#000000", (v, set) => <ColorPicker color={v} onChange={set} swatches={["#24B1B1"]} />);
    fireEvent.click(screen.getByLabelText("#24B1B1"));
    expect(changes).toEqual(["#24b1b1"]);
  });
});
