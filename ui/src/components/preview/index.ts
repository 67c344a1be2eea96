// The editor's centre column: the live karaoke preview at the playhead.
export { PreviewStage } from "./PreviewStage";
