// The timed lines' buttons share one tooltip: a row's button carries its text
// in `data-tip`, and the list shows the tip of the button under the pointer or
// holding the keyboard focus. A song has hundreds of rows and three buttons a
// row; a tooltip each would mount them all when the project opens.
import { useCallback, useRef, useState, type SyntheticEvent } from "react";
import { createPortal } from "react-dom";
import { cn } from "@/lib/cn";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/components/ui/tooltip";
import { PlainIconButton, type IconButtonProps } from "@/components/controls";

/** A row's 24 px icon button: its label is its accessible name and its tip. */
export function RowButton({ label, className, ...props }: Omit<IconButtonProps, "type">) {
  return <PlainIconButton {...props} label={label} data-tip={label} className={cn("size-6", className)} />;
}

/** The button with a tip that an event concerns, if any. */
const tipOf = (target: EventTarget | null): HTMLElement | null =>
  target instanceof Element ? target.closest<HTMLElement>("[data-tip]") : null;

/**
 * The shared tooltip of a list: spread `handlers` on the list and render `tip`
 * once. The tip is mounted only while it shows; scrolling or a press closes it.
 */
export function useRowTip() {
  const [shown, setShown] = useState<{ el: HTMLElement; text: string; box: DOMRect } | null>(null);
  // A press focuses its button too: that focus shows no tip.
  const pressing = useRef(false);
  const show = useCallback((e: SyntheticEvent) => {
    if (e.type === "focus" && pressing.current) return;
    const el = tipOf(e.target);
    if (el) setShown({ el, text: el.dataset.tip ?? "", box: el.getBoundingClientRect() });
  }, []);
  const hideLeaving = useCallback((e: React.PointerEvent | React.FocusEvent) => {
    // Moving within the button (onto its icon) keeps the tip.
    if (tipOf(e.target) && tipOf(e.relatedTarget) === tipOf(e.target)) return;
    setShown(null);
  }, []);
  const hide = useCallback(() => setShown(null), []);
  const handlers = {
    onPointerOver: show,
    onPointerOut: hideLeaving,
    onFocus: show,
    onBlur: hideLeaving,
    onPointerDown: () => {
      pressing.current = true;
      window.addEventListener("pointerup", () => (pressing.current = false), { once: true, capture: true });
      hide();
    },
    onScroll: hide,
    onKeyDown: (e: React.KeyboardEvent) => {
      if (e.key === "Escape") hide();
    },
  };
  const tip = shown && shown.el.isConnected ? createPortal(
    <Tooltip open>
      <TooltipTrigger asChild>
        {/* Where the button is: the tooltip places itself against this box. */}
        <span
          aria-hidden
          className="pointer-events-none fixed"
          style={{ left: shown.box.left, top: shown.box.top, width: shown.box.width, height: shown.box.height }}
        />
      </TooltipTrigger>
      <TooltipContent>{shown.text}</TooltipContent>
    </Tooltip>,
    document.body,
  ) : null;
  return { handlers, tip };
}
