export { Inspector, type InspectorProps, type InspectorTab } from "./Inspector";
export { DESIGN_SECTIONS, visibleRows, type SectionSpec, type Control, type Row } from "./sections";
export { percent, multiplier, swatchesFor } from "./format";
