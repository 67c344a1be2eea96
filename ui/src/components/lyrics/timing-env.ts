// The timing environment the panels work with: the page's, over the jotai
// store the panels render in. A test mount can replace parts of it (the
// native side, the mixer, the notifications) through `TimingEnvOverrides`.
import { createContext, useContext, useMemo } from "react";
import { useStore } from "jotai";
import type { TimingEnv } from "@/lib/timing/env";
import { timingEnv } from "@/lib/timing/page-env";

const Overrides = createContext<Partial<TimingEnv>>({});
export const TimingEnvOverrides = Overrides.Provider;

export function useTimingEnv(): TimingEnv {
  const store = useStore();
  const over = useContext(Overrides);
  return useMemo(() => timingEnv({ store, ...over }), [store, over]);
}
