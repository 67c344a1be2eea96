// What the editor's keys do: the history of the open project and the clock.
import type { PlaybackClock } from "../clock/clock";
import { redo, undo, type Store } from "../model/editor";
import type { EditorKeyHandlers } from "./bind";

export function editorKeyHandlers(clock: PlaybackClock, store?: Store): EditorKeyHandlers {
  return {
    undo: () => undo(store),
    redo: () => redo(store),
    toggle: () => clock.toggle(),
    seek: (seconds, relative) => clock.seek(relative ? clock.time() + seconds : seconds),
  };
}
