// The moment the home screen takes input: once its composer is in place, one
// frame after it is drawn, the page leaves the performance mark
// "vnk-home-interactive" (once per page load). Start-up benchmarks read it.
export const INTERACTIVE_MARK = "vnk-home-interactive";

type Scheduler = {
  frame(run: () => void): void;
  soon(run: () => void): void;
  mark(name: string): void;
  marked(name: string): boolean;
};

const browser: Scheduler = {
  frame: (run) => requestAnimationFrame(() => run()),
  soon: (run) => setTimeout(run, 0),
  mark: (name) => performance.mark(name),
  marked: (name) => performance.getEntriesByName(name, "mark").length > 0,
};

/** Marks the home screen interactive after the next drawn frame, unless it already was. */
export function markInteractive(scheduler: Scheduler = browser): void {
  if (scheduler.marked(INTERACTIVE_MARK)) return;
  scheduler.frame(() =>
    scheduler.soon(() => {
      if (!scheduler.marked(INTERACTIVE_MARK)) scheduler.mark(INTERACTIVE_MARK);
    }),
  );
}
