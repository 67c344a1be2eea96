// The editor page's keyboard: undo and redo, play or pause, seeking by a
// second (five with Shift) and to the start. Keys that go to a text field,
// an editable element or a slider are left alone, so Space types a space.

export type EditorKeyAction =
  | { kind: "undo" }
  | { kind: "redo" }
  | { kind: "toggle" }
  | { kind: "seekBy"; seconds: number }
  | { kind: "seekTo"; seconds: number };

/** The parts of a keyboard event the table looks at. */
export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

/** Where the key goes: into something that takes typing, or into a group of controls that uses the arrows. */
export interface KeyTarget {
  typing: boolean;
  arrowGroup: boolean;
}

const NOWHERE: KeyTarget = { typing: false, arrowGroup: false };

/** The action of a key press, or null when the editor leaves it alone. */
export function editorKeyAction(press: KeyPress, target: KeyTarget = NOWHERE): EditorKeyAction | null {
  if (target.typing) return null;
  const command = press.ctrlKey || press.metaKey;
  const key = press.key.length === 1 ? press.key.toLowerCase() : press.key;
  if (command && key === "z") return { kind: press.shiftKey ? "redo" : "undo" };
  if (command && key === "y") return { kind: "redo" };
  if (command) return null;
  switch (key) {
    case " ":
      return { kind: "toggle" };
    case "ArrowLeft":
    case "ArrowRight": {
      if (target.arrowGroup) return null;
      const step = press.shiftKey ? 5 : 1;
      return { kind: "seekBy", seconds: key === "ArrowLeft" ? -step : step };
    }
    case "Home":
      return { kind: "seekTo", seconds: 0 };
    default:
      return null;
  }
}

/** Whether the browser's own action of the key is suppressed when the editor acts on it. */
export const suppressesDefault = (action: EditorKeyAction): boolean => action.kind !== "seekTo";

const TYPING_SELECTOR = "input, textarea, select, [contenteditable]:not([contenteditable='false']), [role='slider']";
const ARROW_GROUP_SELECTOR = "[role='tablist'], [role='radiogroup'], [role='group']";

/** Reads a key event's target as the table needs it. */
export function keyTarget(target: EventTarget | null): KeyTarget {
  if (!(target instanceof Element)) return NOWHERE;
  const editable = target instanceof HTMLElement && target.isContentEditable;
  return {
    typing: editable || target.closest(TYPING_SELECTOR) !== null,
    arrowGroup: target.closest(ARROW_GROUP_SELECTOR) !== null,
  };
}
