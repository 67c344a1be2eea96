// `stageTimer`: times named stages of a run for the opening and analysis
// benchmarks; each stage's whole milliseconds land in `out` under its name.
export function stageTimer() {
  const out: Record<string, number> = {};
  const time = async <T>(name: string, run: () => Promise<T> | T): Promise<T> => {
    const t0 = performance.now();
    const value = await run();
    out[name] = Math.round(performance.now() - t0);
    return value;
  };
  return { out, time };
}
