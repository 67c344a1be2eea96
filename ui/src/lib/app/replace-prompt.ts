// The question asked before an opened document replaces newer changes of the
// same project: the open flow waits on `askReplace`, the window shows the
// question while `replaceQuestion` holds it and answers through it.
import { atom } from "jotai";
import type { Store } from "../model/editor";

export const REPLACE_TITLE = "Replace your newer changes?";
export const REPLACE_TEXT =
  "This project has changes made after this file was saved. Opening the file replaces them with the file's version.";
export const KEEP_LABEL = "Keep my changes";
export const REPLACE_LABEL = "Replace";

export interface ReplaceQuestion {
  /** true: replace the changes with the file's version; false: keep them. */
  answer(replace: boolean): void;
}

export const replaceQuestion = atom<ReplaceQuestion | null>(null);

/** Shows the question; resolves with the answer (true: replace). */
export function askReplace(store: Store): Promise<boolean> {
  return new Promise((resolve) => {
    const question: ReplaceQuestion = {
      answer(replace) {
        if (store.get(replaceQuestion) === question) store.set(replaceQuestion, null);
        resolve(replace);
      },
    };
    store.get(replaceQuestion)?.answer(false);
    store.set(replaceQuestion, question);
  });
}
