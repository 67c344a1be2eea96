// Clock times as the editor shows them: "m:ss" and, by default, ".hh".

const two = (n: number): string => String(n).padStart(2, "0");

/** `seconds` as m:ss.hh (hundredths floored), or m:ss; negative times read 0. */
export function formatTime(seconds: number, hundredths = true): string {
  const n = Math.max(0, Number.isFinite(seconds) ? seconds : 0);
  const text = `${Math.floor(n / 60)}:${two(Math.floor(n % 60))}`;
  return hundredths ? `${text}.${two(Math.floor((n % 1) * 100))}` : text;
}
