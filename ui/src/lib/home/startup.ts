// The moment the home screen takes input: once its composer is in place, one
// frame after it is drawn, the page leaves the performance mark
// "vnk-home-interactive" (once per page load). Start-up benchmarks read it.
// What the first input does not need waits for it (`afterInteractive`).
export const INTERACTIVE_MARK = "vnk-home-interactive";

type Scheduler = {
  frame(run: () => void): void;
  soon(run: () => void): void;
  mark(name: string): void;
  marked(name: string): boolean;
  later(run: () => void, ms: number): void;
};

const browser: Scheduler = {
  frame: (run) => requestAnimationFrame(() => run()),
  soon: (run) => setTimeout(run, 0),
  mark: (name) => performance.mark(name),
  marked: (name) => performance.getEntriesByName(name, "mark").length > 0,
  later: (run, ms) => setTimeout(run, ms),
};

// Work held back until the mark (or until the fallback below).
const waiting: (() => void)[] = [];
const release = () => waiting.splice(0).forEach((run) => run());
// A page that draws no frame (a hidden window) still gets its data.
const FALLBACK_MS = 1000;

/** Marks the home screen interactive after the next drawn frame, unless it already was. */
export function markInteractive(scheduler: Scheduler = browser): void {
  if (scheduler.marked(INTERACTIVE_MARK)) return release();
  scheduler.frame(() =>
    scheduler.soon(() => {
      if (!scheduler.marked(INTERACTIVE_MARK)) scheduler.mark(INTERACTIVE_MARK);
      release();
    }),
  );
}

/** Resolves once the home screen has taken input, so that its own first frame is not shared. */
export function afterInteractive(scheduler: Scheduler = browser): Promise<void> {
  if (scheduler.marked(INTERACTIVE_MARK)) return Promise.resolve();
  return new Promise((resolve) => {
    waiting.push(resolve);
    scheduler.later(release, FALLBACK_MS);
  });
}

/** How long the first render waits at most for the interface faces. */
export const FACES_WAIT_MS = 150;

/**
 * Resolves once every face load has settled (loaded or failed), or after
 * `capMs`, whichever is first; never rejects. The first layout then has the
 * faces it draws with, instead of laying out with system fallbacks first and
 * again when the faces arrive.
 */
export function facesSettled(
  loads: readonly Promise<unknown>[],
  capMs: number = FACES_WAIT_MS,
  later: Scheduler["later"] = browser.later,
): Promise<void> {
  const all = Promise.all(loads.map((load) => load.catch(() => undefined))).then(() => undefined);
  return Promise.race([all, new Promise<void>((resolve) => later(resolve, capMs))]);
}
