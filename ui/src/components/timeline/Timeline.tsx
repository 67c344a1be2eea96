// The timeline: ruler and waveforms on a canvas as wide as the view, the
// lyric lines and words, the vocals' muted ranges (with stems) and the
// playhead. Ctrl+wheel zooms around the pointer, the wheel scrolls, the ruler
// scrubs and the lanes seek.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useAtom, useAtomValue, useStore } from "jotai";
import type { PlaybackClock } from "@/lib/clock";
import { analysis, currentDuration, currentMediaName, currentStems, currentVocals, timelineZoom, vocalsPcm } from "@/lib/model/editor";
import {
  clampZoom, contentWidth, drawTimeline, laneLayout, registerTimelineScroller, RULER_HEIGHT, setZoom, timeAtPointer, TRACK_HEIGHT,
  vocalPeaks, wheelZoom, ZOOM_EVENT,
} from "@/lib/timeline";
import { TimelineContext, type TimelineShared } from "./context";
import { LyricsLane } from "./LyricsLane";
import { Playhead } from "./Playhead";
import { followPointer } from "./pointer";
import { VocalsLane } from "./VocalsLane";

function peaksOf(value: unknown): Float32Array | null {
  const peaks = (value as { peaks?: unknown } | null)?.peaks;
  return peaks instanceof Float32Array ? peaks : null;
}

function useViewWidth(scroller: React.RefObject<HTMLDivElement | null>): number {
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const el = scroller.current;
    if (!el) return;
    setWidth(el.clientWidth);
    const observer = new ResizeObserver(() => setWidth(el.clientWidth));
    observer.observe(el);
    return () => observer.disconnect();
  }, [scroller]);
  return width;
}

export function Timeline({ clock, scrollerRef }: { clock: PlaybackClock; scrollerRef?: React.RefObject<HTMLDivElement | null> }) {
  const store = useStore();
  const own = useRef<HTMLDivElement>(null);
  const scroller = scrollerRef ?? own;
  const canvas = useRef<HTMLCanvasElement>(null);
  const [zoom, setZoomCell] = useAtom(timelineZoom);
  const hasStems = useAtomValue(currentStems) !== null;
  const vocalsOff = (useAtomValue(currentVocals)?.level ?? 0) === 0;
  const mediaName = useAtomValue(currentMediaName);
  const duration = useAtomValue(currentDuration);
  const peaks = peaksOf(useAtomValue(analysis));
  const pcm = useAtomValue(vocalsPcm);
  const viewWidth = useViewWidth(scroller);
  const layout = useMemo(() => laneLayout(hasStems), [hasStems]);
  const vocals = useMemo(() => (hasStems && pcm ? vocalPeaks(pcm) : null), [hasStems, pcm]);

  const timeAt = useCallback(
    (clientX: number) => {
      const el = scroller.current;
      return el ? timeAtPointer(clientX, el.getBoundingClientRect().left, el.scrollLeft, zoom) : 0;
    },
    [scroller, zoom],
  );
  const shared: TimelineShared = useMemo(() => ({ clock, zoom, timeAt, scroller, viewWidth }), [clock, zoom, timeAt, scroller, viewWidth]);

  // The zoom operation reaches this view page-wide.
  useEffect(() => {
    const el = scroller.current;
    if (!el) return;
    const forget = registerTimelineScroller(el, () => store.get(timelineZoom));
    const onZoom = (e: Event) => setZoomCell(clampZoom((e as CustomEvent<number>).detail));
    el.addEventListener(ZOOM_EVENT, onZoom);
    return () => {
      forget();
      el.removeEventListener(ZOOM_EVENT, onZoom);
    };
  }, [scroller, store, setZoomCell]);

  // Wheel: Ctrl zooms around the pointer, otherwise vertical movement scrolls sideways.
  useEffect(() => {
    const el = scroller.current;
    if (!el) return;
    const onWheel = (e: WheelEvent) => {
      if (e.ctrlKey || e.metaKey) {
        e.preventDefault();
        setZoom(wheelZoom(store.get(timelineZoom), e.deltaY), { x: e.clientX - el.getBoundingClientRect().left });
      } else if (Math.abs(e.deltaY) > Math.abs(e.deltaX)) {
        e.preventDefault();
        el.scrollLeft += e.deltaY;
      }
    };
    el.addEventListener("wheel", onWheel, { passive: false });
    return () => el.removeEventListener("wheel", onWheel);
  }, [scroller, store]);

  // The back layer follows the view, zoom, song, peaks and vocals.
  const draw = useCallback(() => {
    const el = canvas.current;
    const view = scroller.current;
    if (!el || !view || viewWidth <= 0) return;
    const dpr = window.devicePixelRatio || 1;
    const width = Math.round(viewWidth * dpr);
    const height = Math.round(layout.height * dpr);
    // A canvas keeps its pixels while its size stays: a scroll only redraws them.
    if (el.width !== width || el.height !== height) {
      el.width = width;
      el.height = height;
    }
    const ctx = el.getContext("2d");
    if (!ctx) return;
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    drawTimeline(ctx, {
      width: viewWidth,
      height: layout.height,
      scrollLeft: view.scrollLeft,
      zoom,
      duration,
      layout,
      mediaName,
      peaks,
      vocalPeaks: vocals,
      vocalsOff,
    });
  }, [scroller, viewWidth, layout, zoom, duration, mediaName, peaks, vocals, vocalsOff]);

  useEffect(() => {
    draw();
    const view = scroller.current;
    if (!view) return;
    let pending = 0;
    const onScroll = () => {
      if (!pending) pending = requestAnimationFrame(() => ((pending = 0), draw()));
    };
    view.addEventListener("scroll", onScroll);
    return () => {
      view.removeEventListener("scroll", onScroll);
      cancelAnimationFrame(pending);
    };
  }, [draw, scroller]);

  const scrub = (e: React.PointerEvent) => {
    if (e.button !== 0) return;
    e.preventDefault();
    clock.seek(timeAt(e.clientX));
    followPointer(e.currentTarget, e.pointerId, {
      move: (ev) => clock.seek(timeAt(ev.clientX)),
      end: () => {},
    });
  };

  const width = contentWidth(viewWidth, duration, zoom);
  return (
    <TimelineContext.Provider value={shared}>
      <div ref={scroller} data-testid="timeline" tabIndex={-1} className="relative h-full overflow-x-auto overflow-y-hidden outline-none">
        <div className="relative" style={{ width, height: layout.height }}>
          <canvas
            ref={canvas}
            className="pointer-events-none sticky top-0 left-0 block"
            style={{ width: viewWidth, height: layout.height }}
          />
          <div data-testid="timeline-ruler" className="absolute inset-x-0 top-0 cursor-col-resize" style={{ height: RULER_HEIGHT }} onPointerDown={scrub} />
          <LyricsLane />
          {layout.vocalsTop !== null && <VocalsLane top={layout.vocalsTop} />}
          <div
            data-testid="timeline-audio"
            className="absolute inset-x-0"
            style={{ top: layout.audioTop, height: TRACK_HEIGHT }}
            onPointerDown={(e) => {
              if (e.button === 0) clock.seek(timeAt(e.clientX));
            }}
          />
          <Playhead scroller={scroller} />
        </div>
      </div>
    </TimelineContext.Provider>
  );
}
