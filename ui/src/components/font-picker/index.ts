export { FontPicker, type FontPickerProps } from "./FontPicker";
export { fontRows, rowWindow, listHeight, type FontRow } from "./rows";
