// The window shell and home screen's modules for tests in a window.
export { provideProjectFiles } from "@/lib/app/project-files";
export { projectStore, AUTO_ALIGN_KEY } from "@/lib/model/store";
export { sampleProject } from "@/lib/model/fixtures";
export { encodeWav } from "@/lib/audio/wav";
export { planarBuffer } from "@/lib/audio/samples";
