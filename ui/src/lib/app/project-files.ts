// The document flows the window's shortcuts call: importing a ".vnk"
// document into a project, and saving the open project. By default they are
// the page's own document flows, loaded when first used; tests provide others.

export interface ProjectFiles {
  /** Imports the document at `path` (asking for one without it); the project id, or null when cancelled. */
  openProjectFile(path?: string): Promise<string | null>;
  /** Saves the open project (asking for a path with `saveAs`); true once written, false when cancelled. */
  saveProject(opts: { saveAs: boolean }): Promise<boolean>;
}

const documents: ProjectFiles = {
  async openProjectFile(path) {
    const flows = await import("@/lib/document");
    return flows.openProjectFile(path, flows.documentEnv());
  },
  async saveProject({ saveAs }) {
    const flows = await import("@/lib/document");
    return flows.saveProject(saveAs, flows.documentEnv());
  },
};

let provided: ProjectFiles = documents;

export function provideProjectFiles(files: ProjectFiles): void {
  provided = files;
}

export const projectFiles = (): ProjectFiles => provided;
