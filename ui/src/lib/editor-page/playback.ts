// The page's playback: the hidden media element's duties (the opening jump,
// redraws, the clock's video) and the choice between it and the stem mixer
// as the clock's element, handed over without losing the time, with a video
// kept in step while the mixer drives it.
import type { ClockElement, PlaybackClock } from "../clock/clock";
import { atom } from "jotai";
import { analysis, analysisError, currentProject, muted, playing, stemsReady, type Store } from "../model/editor";
import type { Project } from "../model/schema";
import { followElement } from "../playback/events";
import { handOver, openingTime, playbackSource } from "../playback/source";
import { applyVideoSync, VIDEO_SYNC_MS } from "../playback/video-sync";
import type { MuteRange } from "../audio/mutes";

/** The hidden song element as the page drives it (an audio or video element). */
export interface SongElement extends ClockElement {
  muted: boolean;
  playbackRate: number;
}

/** The stem mixer as the page drives it. */
export interface MixerElement extends ClockElement {
  muted: boolean;
  setMix(level: number, mutes: readonly MuteRange[]): void;
}

export interface PlaybackParts {
  clock: PlaybackClock;
  store: Store;
  /** The hidden element playing the song file. */
  media: SongElement;
  /** True when `media` is the video of a video project. */
  isVideo: boolean;
  mixer: MixerElement;
}

const listen = (target: EventTarget, events: Record<string, () => void>): (() => void) => {
  for (const [name, fn] of Object.entries(events)) target.addEventListener(name, fn);
  return () => {
    for (const [name, fn] of Object.entries(events)) target.removeEventListener(name, fn);
  };
};

/**
 * How far the song's audio element reads ahead: its metadata until the
 * analysis is in (or has failed), everything after that; till then the
 * analysis has the stored song to itself (two readers of one stored song
 * each take about twice as long).
 */
export const songPreload = atom((get): "metadata" | "auto" => (get(analysis) || get(analysisError) ? "auto" : "metadata"));

/** Opening jump, redraws on "seeked"/"loadeddata", and the clock's video. */
export function bindSongElement({ clock, store, media, isVideo, mixer }: PlaybackParts): () => void {
  clock.setVideo(isVideo ? (media as unknown as HTMLVideoElement) : null);
  const stop = listen(media, {
    loadedmetadata: () => {
      const project = store.get(currentProject);
      if (!project || clock.element() === mixer || media.currentTime !== 0) return;
      media.currentTime = openingTime(project);
    },
    seeked: () => clock.invalidate(),
    loadeddata: () => clock.invalidate(),
  });
  return () => {
    stop();
    if (clock.video() === (media as unknown)) clock.setVideo(null);
  };
}

/** The video follows the mixer until the returned function is called (rate back to 1). */
export function followMixer(video: SongElement, mixer: MixerElement, every = VIDEO_SYNC_MS): () => void {
  const take = () => {
    video.currentTime = mixer.currentTime;
  };
  const stop = listen(mixer, {
    play: () => {
      take();
      void Promise.resolve(video.play()).catch(() => {});
    },
    pause: () => video.pause(),
    seeking: take,
  });
  const timer = setInterval(() => {
    if (!mixer.paused) applyVideoSync(video, mixer.currentTime);
  }, every);
  take();
  if (!mixer.paused) void Promise.resolve(video.play()).catch(() => {});
  return () => {
    stop();
    clearInterval(timer);
    video.playbackRate = 1;
  };
}

/**
 * Drives the clock from the song element or the mixer, whichever the
 * project's audio track and the loaded stems call for, and keeps the mixer's
 * mix and both elements' muting in step with the cells. The returned
 * function pauses and detaches the clock's element and clears `playing`.
 */
export function drivePlayback(parts: PlaybackParts): () => void {
  const { clock, store, media, isVideo, mixer } = parts;
  let source: ClockElement | null = null;
  let unfollow = () => {};
  let cancelHandOver = () => {};
  let unsync = () => {};
  let mix: Project["vocals"] | null = null;

  const applyMuting = () => {
    const silent = store.get(muted);
    mixer.muted = silent;
    media.muted = silent || source === mixer;
  };

  const choose = () => {
    const project = store.get(currentProject);
    const next = project && playbackSource(project, store.get(stemsReady)) === "mixer" ? mixer : media;
    if (next === source) return;
    unfollow();
    unsync();
    cancelHandOver();
    source = next;
    cancelHandOver = handOver(clock, next);
    unfollow = followElement(clock, next, store);
    unsync = next === mixer && isVideo ? followMixer(media, mixer) : () => {};
    applyMuting();
  };

  const applyMix = () => {
    const vocals = store.get(currentProject)?.vocals;
    if (!vocals || vocals === mix) return;
    mix = vocals;
    mixer.setMix(vocals.level, vocals.mutes);
  };

  const stops = [
    store.sub(currentProject, () => {
      choose();
      applyMix();
    }),
    store.sub(stemsReady, choose),
    store.sub(muted, applyMuting),
  ];
  choose();
  applyMix();

  return () => {
    for (const stop of stops) stop();
    unfollow();
    unsync();
    cancelHandOver();
    const el = clock.element();
    if (el === source && el) {
      el.pause();
      clock.detach(el);
    }
    store.set(playing, false);
  };
}
