// The ".vnk" project document: encoding a project with its media, importing
// a document into storage, and the save and open flows over the native file
// commands and dialogs.
export {
  FORMAT, VERSION, FILE_KIND, NOT_A_PROJECT, NEWER_VERSION, SONG_MISSING, STEM_MISSING, damaged,
  readDocument, writeDocument, type ProjectDocument, type MediaRecord, type MediaPart,
} from "./format";
export { encodeProjectFile, prepareProjectFile, M4A_TYPE } from "./encode";
export { importProjectFile, importDocument, mediaIds } from "./import";
export { saveProject, openProjectFile, withExtension, suggestedName } from "./flows";
export { documentEnv, type DocumentEnv } from "./env";
