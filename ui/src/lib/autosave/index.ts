// Saving the open project as it changes.
export { AUTOSAVE_DELAY_MS, createAutosave, watchAutosave, type Autosave } from "./autosave";
