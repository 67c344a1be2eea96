// Renders its children only once the home screen has taken input (or at
// once, when it already has), so they stay out of the first frame.
import { useEffect, useState, type ReactNode } from "react";
import { afterInteractive } from "@/lib/home/startup";

export function AfterInteractive({ children }: { children: ReactNode }) {
  const [ready, setReady] = useState(false);
  useEffect(() => {
    let live = true;
    void afterInteractive().then(() => live && setReady(true));
    return () => {
      live = false;
    };
  }, []);
  return ready ? children : null;
}
