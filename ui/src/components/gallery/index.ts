// The sidebar's "Themes" tab: built-in and saved templates with live thumbnails.
export { TemplateGallery } from "./TemplateGallery";
