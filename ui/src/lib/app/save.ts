// Saving the open project from the window's shortcut or the editor's save
// button: "Saved" once the file is written, the error's message otherwise.
import { projectFiles } from "./project-files";
import { notifySuccess, showError } from "./notify";

export async function saveOpenProject(saveAs: boolean): Promise<void> {
  try {
    if (await projectFiles().saveProject({ saveAs })) notifySuccess("Saved");
  } catch (err) {
    showError(err);
  }
}
