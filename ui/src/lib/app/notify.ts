// Error notifications.
import { toast } from "sonner";
import { errorText } from "./errors";

/** An error notification with the error's message (or the value's text). */
export function showError(err: unknown): void {
  toast.error(errorText(err));
}
