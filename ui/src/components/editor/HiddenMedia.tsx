// The song's own media element, off-screen: a video element for video
// projects, an audio element otherwise. It plays the song unless the stems
// do, and gives the clock its video.
import { useEffect, useState } from "react";
import { atom, useAtomValue, useStore } from "jotai";
import type { PlaybackClock } from "@/lib/clock";
import { stemMixer } from "@/lib/audio/mixer";
import { currentProject, mediaUrl } from "@/lib/model/editor";
import { bindSongElement, drivePlayback, songPreload } from "@/lib/editor-page/playback";

const OFF_SCREEN = {
  position: "fixed",
  left: "-10000px",
  top: "0",
  width: "1px",
  height: "1px",
  opacity: 0,
  pointerEvents: "none",
} as const;

const isVideoProject = atom((get) => get(currentProject)?.mode === "video");

export function HiddenMedia({ clock }: { clock: PlaybackClock }) {
  const store = useStore();
  const url = useAtomValue(mediaUrl);
  const isVideo = useAtomValue(isVideoProject);
  const preload = useAtomValue(songPreload);
  const [element, setElement] = useState<HTMLMediaElement | null>(null);

  useEffect(() => {
    if (!element) return;
    const parts = { clock, store, media: element, isVideo, mixer: stemMixer };
    const unbind = bindSongElement(parts);
    const stop = drivePlayback(parts);
    return () => {
      stop();
      unbind();
    };
  }, [element, clock, store, isVideo]);

  if (!url) return null;
  return isVideo ? (
    <video key="video" ref={setElement} src={url} preload="auto" playsInline data-testid="editor-media" style={OFF_SCREEN} aria-hidden />
  ) : (
    <audio key="audio" ref={setElement} src={url} preload={preload} data-testid="editor-media" style={OFF_SCREEN} aria-hidden />
  );
}
