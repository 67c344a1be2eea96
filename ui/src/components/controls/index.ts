export { Slider, type SliderProps } from "./Slider";
export { ScrubField, type ScrubFieldProps } from "./ScrubField";
export { Section, FieldRow, IconButton, PlainIconButton, type IconButtonProps } from "./layout";
export { Segmented, SelectField, Checkbox, type SegmentedItem, type SelectOption } from "./choice";
export { ColorPicker, type ColorPickerProps } from "./ColorPicker";
export { ColorField, type ColorFieldProps } from "./ColorField";
