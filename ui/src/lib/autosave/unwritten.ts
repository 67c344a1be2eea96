// Whether the editor holds changes that storage refused: the window's title
// keeps its unsaved mark while it does.
import { atom } from "jotai";

export const unwrittenChanges = atom(false);
