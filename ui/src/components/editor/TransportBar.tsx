// Play or pause, loop, mute, and the current time drawn from the clock. The
// loop button shows the loop of whichever element the clock drives, read on
// the clock's frames, so it stays true when the song hands over to the stems
// or another project's song comes in.
import { useEffect, useRef, useState } from "react";
import { useAtom, useAtomValue } from "jotai";
import { Pause, Play, Repeat, Volume2, VolumeX } from "lucide-react";
import { IconButton } from "@/components/controls";
import { formatTime, type PlaybackClock } from "@/lib/clock";
import { muted, playing } from "@/lib/model/editor";

export function TransportBar({ clock }: { clock: PlaybackClock }) {
  const isPlaying = useAtomValue(playing);
  const [isMuted, setMuted] = useAtom(muted);
  const [loop, setLoop] = useState(() => clock.element()?.loop ?? false);
  const time = useRef<HTMLSpanElement>(null);

  useEffect(
    () =>
      clock.subscribe((t) => {
        if (time.current) time.current.textContent = formatTime(t);
        setLoop(clock.element()?.loop ?? false);
      }),
    [clock],
  );

  const toggleLoop = () => {
    const el = clock.element();
    if (!el) return;
    el.loop = !el.loop;
    setLoop(el.loop);
  };

  return (
    <div className="flex h-full items-center gap-1 px-2" data-testid="transport">
      <IconButton icon={isPlaying ? <Pause /> : <Play />} label={isPlaying ? "Pause  Space" : "Play  Space"} onClick={() => clock.toggle()} />
      <IconButton icon={<Repeat />} label={loop ? "Disable loop" : "Loop"} active={loop} onClick={toggleLoop} />
      <IconButton icon={isMuted ? <VolumeX /> : <Volume2 />} label={isMuted ? "Unmute" : "Mute"} active={isMuted} onClick={() => setMuted(!isMuted)} />
      <span ref={time} data-testid="transport-time" className="ml-auto font-mono text-xs tabular-nums">
        0:00.00
      </span>
    </div>
  );
}
