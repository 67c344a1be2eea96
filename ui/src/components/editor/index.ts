// Parts of the editor page.
export { TransportBar } from "./TransportBar";
