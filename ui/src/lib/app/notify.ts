// Notifications: errors and confirmations as toasts. The toast library loads
// with the toaster, once the home screen has taken input; a toast asked for
// before that shows as soon as the library is in.
import { errorText } from "./errors";

const toasts = () => import("sonner").then((m) => m.toast);

/** An error notification with the error's message (or the value's text). */
export function showError(err: unknown): void {
  notifyError(errorText(err));
}

/** An error notification with this text. */
export function notifyError(text: string): void {
  void toasts().then((toast) => toast.error(text));
}

/** A confirmation, such as "Saved". */
export function notifySuccess(text: string): void {
  void toasts().then((toast) => toast.success(text));
}
