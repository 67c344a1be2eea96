// Parts of the editor page: the grid with its divider, the hidden song element
// and the transport bar.
export { TransportBar } from "./TransportBar";
export { EditorGrid, type EditorGridProps } from "./EditorGrid";
export { HiddenMedia } from "./HiddenMedia";
