// The inspector's export tab: the video export panel, then the audio file section.
export { ExportTab } from "./ExportTab";
