import { afterEach, describe, expect, it, vi } from "vitest";
import { bindEditorKeys, type EditorKeyHandlers } from "./bind";
import { editorKeyAction, keyTarget, type KeyTarget } from "./keys";

const press = (key: string, mods: string = "") => ({
  key,
  ctrlKey: mods.includes("ctrl"),
  metaKey: mods.includes("meta"),
  shiftKey: mods.includes("shift"),
});
const free: KeyTarget = { typing: false, arrowGroup: false };
const typing: KeyTarget = { typing: true, arrowGroup: false };
const group: KeyTarget = { typing: false, arrowGroup: true };

describe("editorKeyAction", () => {
  it.each([
    ["z", "ctrl", free, { kind: "undo" }],
    ["Z", "ctrl", free, { kind: "undo" }],
    ["z", "meta", free, { kind: "undo" }],
    ["Z", "ctrl shift", free, { kind: "redo" }],
    ["z", "meta shift", free, { kind: "redo" }],
    ["y", "ctrl", free, { kind: "redo" }],
    ["Y", "meta", free, { kind: "redo" }],
    [" ", "", free, { kind: "toggle" }],
    ["ArrowLeft", "", free, { kind: "seekBy", seconds: -1 }],
    ["ArrowRight", "", free, { kind: "seekBy", seconds: 1 }],
    ["ArrowLeft", "shift", free, { kind: "seekBy", seconds: -5 }],
    ["ArrowRight", "shift", free, { kind: "seekBy", seconds: 5 }],
    ["Home", "", free, { kind: "seekTo", seconds: 0 }],
    ["z", "", free, null],
    ["y", "", free, null],
    ["s", "ctrl", free, null],
    ["o", "ctrl", free, null],
    ["End", "", free, null],
    [" ", "", typing, null],
    ["z", "ctrl", typing, null],
    ["ArrowLeft", "", typing, null],
    ["Home", "", typing, null],
    ["ArrowLeft", "", group, null],
    ["ArrowRight", "shift", group, null],
    [" ", "", group, { kind: "toggle" }],
    ["z", "ctrl", group, { kind: "undo" }],
  ])("%j with %j in %j", (key, mods, target, expected) => {
    expect(editorKeyAction(press(key, mods), target)).toEqual(expected);
  });
});

describe("keyTarget", () => {
  afterEach(() => {
    document.body.innerHTML = "";
  });

  it.each([
    ["<input id=t>", { typing: true, arrowGroup: false }],
    ["<input id=t type=range>", { typing: true, arrowGroup: false }],
    ["<textarea id=t></textarea>", { typing: true, arrowGroup: false }],
    ["<div contenteditable=true><b id=t>x</b></div>", { typing: true, arrowGroup: false }],
    ["<div contenteditable=false><b id=t>x</b></div>", { typing: false, arrowGroup: false }],
    ["<span role=slider id=t></span>", { typing: true, arrowGroup: false }],
    ["<button id=t>x</button>", { typing: false, arrowGroup: false }],
    ["<div role=tablist><button id=t>x</button></div>", { typing: false, arrowGroup: true }],
    ["<div role=radiogroup><button id=t>x</button></div>", { typing: false, arrowGroup: true }],
    ["<div role=group><button id=t>x</button></div>", { typing: false, arrowGroup: true }],
  ])("%s", (html, expected) => {
    document.body.innerHTML = html;
    expect(keyTarget(document.getElementById("t"))).toEqual(expected);
  });

  it("treats the window itself as free", () => {
    expect(keyTarget(window)).toEqual({ typing: false, arrowGroup: false });
  });
});

describe("bindEditorKeys", () => {
  const setup = () => {
    const handlers: EditorKeyHandlers = { undo: vi.fn(), redo: vi.fn(), toggle: vi.fn(), seek: vi.fn() };
    const unbind = bindEditorKeys(window, handlers);
    return { handlers, unbind };
  };
  const fire = (target: EventTarget, key: string, init: KeyboardEventInit = {}) => {
    const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
    target.dispatchEvent(event);
    return event;
  };

  afterEach(() => {
    document.body.innerHTML = "";
  });

  it("acts on keys that reach the window and suppresses their default except for Home", () => {
    const { handlers, unbind } = setup();
    expect(fire(document.body, " ").defaultPrevented).toBe(true);
    expect(fire(document.body, "ArrowLeft").defaultPrevented).toBe(true);
    expect(fire(document.body, "Z", { ctrlKey: true, shiftKey: true }).defaultPrevented).toBe(true);
    expect(fire(document.body, "Home").defaultPrevented).toBe(false);
    expect(fire(document.body, "q").defaultPrevented).toBe(false);
    expect(handlers.toggle).toHaveBeenCalledTimes(1);
    expect(handlers.redo).toHaveBeenCalledTimes(1);
    expect(vi.mocked(handlers.seek).mock.calls).toEqual([
      [-1, true],
      [0, false],
    ]);
    unbind();
    fire(document.body, " ");
    expect(handlers.toggle).toHaveBeenCalledTimes(1);
  });

  it("lets Space type a space in a text area", () => {
    const { handlers, unbind } = setup();
    document.body.innerHTML = "<textarea id=t></textarea>";
    const event = fire(document.getElementById("t")!, " ");
    expect(event.defaultPrevented).toBe(false);
    expect(handlers.toggle).not.toHaveBeenCalled();
    unbind();
  });
});
