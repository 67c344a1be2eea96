// One pointer drag of a line or word, from press to release, on the editor's
// state: every move replaces the line's words without an undo step, and the
// release pushes the project as it was at the press, so the whole drag is one
// undo step. A release without movement seeks instead.
import { currentProject, recordSnapshot, replaceProject, selectedLineId, type Store } from "../model/editor";
import type { Project } from "../model/schema";
import { draggedWords, passedThreshold, type DragPart } from "./drag";

export interface DragTarget {
  lineId: string;
  /** The word for the word parts; ignored for "line". */
  wordIndex: number;
  part: DragPart;
}

export class TimelineDrag {
  private readonly pressed: Project | null;
  private readonly lineIndex: number;
  private moved = false;

  constructor(
    private readonly store: Store,
    private readonly target: DragTarget,
    private readonly zoom: number,
    private readonly startX: number,
    private readonly startY: number,
    private readonly seek: (time: number) => void,
    private readonly now: () => number = Date.now,
  ) {
    this.pressed = store.get(currentProject);
    this.lineIndex = this.pressed?.lines.findIndex((l) => l.id === target.lineId) ?? -1;
    store.set(selectedLineId, target.lineId);
  }

  /** Whether the pointer has moved far enough to count as a drag. */
  get dragging(): boolean {
    return this.moved;
  }

  move(x: number, y: number): void {
    if (!this.pressed || this.lineIndex < 0) return;
    if (!this.moved && !passedThreshold(x - this.startX, y - this.startY)) return;
    this.moved = true;
    const { lineIndex, target } = this;
    const words = draggedWords(this.pressed.lines, lineIndex, target.wordIndex, target.part, (x - this.startX) / this.zoom);
    const updatedAt = this.now();
    replaceProject(
      (p) => ({ ...p, updatedAt, lines: p.lines.map((l) => (l.id === target.lineId ? { ...l, words } : l)) }),
      this.store,
    );
  }

  release(): void {
    if (!this.pressed || this.lineIndex < 0) return;
    if (this.moved) {
      recordSnapshot(this.pressed, this.store);
      return;
    }
    const words = this.pressed.lines[this.lineIndex]!.words;
    const word = this.target.part === "line" ? words[0] : words[this.target.wordIndex];
    if (word) this.seek(word.start);
  }
}
