// The lab itself, so a test can see what it offers.
export { names } from "./index";
