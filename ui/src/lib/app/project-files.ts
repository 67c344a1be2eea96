// The document flows the window's shortcuts call: importing a ".vnk"
// document into a project, and saving the open project. The page provides
// the real flows once at start; until then both fail with NOT_AVAILABLE.

export interface ProjectFiles {
  /** Imports the document at `path` (asking for one without it); the project id, or null when cancelled. */
  openProjectFile(path?: string): Promise<string | null>;
  /** Saves the open project (asking for a path with `saveAs`); true once written, false when cancelled. */
  saveProject(opts: { saveAs: boolean }): Promise<boolean>;
}

export const NOT_AVAILABLE = "Project files can't be opened or saved in this version yet";

const unavailable: ProjectFiles = {
  async openProjectFile() {
    throw new Error(NOT_AVAILABLE);
  },
  async saveProject() {
    throw new Error(NOT_AVAILABLE);
  },
};

let provided: ProjectFiles = unavailable;

export function provideProjectFiles(files: ProjectFiles): void {
  provided = files;
}

export const projectFiles = (): ProjectFiles => provided;
