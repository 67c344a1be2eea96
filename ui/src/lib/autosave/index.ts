// Saving the open project as it changes.
export {
  AUTOSAVE_DELAY_MS, AUTOSAVE_MAX_WAIT_MS, AUTOSAVE_RETRY_MS, createAutosave, followProject, watchAutosave,
  type Autosave, type AutosaveOptions,
} from "./autosave";
