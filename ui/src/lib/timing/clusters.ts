// Where a lyric line's grapheme clusters begin, for cutting it into pieces.
// The engines' Khmer-locale segmenters disagree on subscripts: WebKitGTK cuts
// ស្រឡាញ់ as ស្ / រ / ឡា / ញ់ (the COENG torn from the consonant it
// subscripts), Chromium as ស្រ / ឡា / ញ់. A cut right before or right after
// a COENG (U+17D2) is never a cluster start here, nor one before a Khmer
// dependent vowel or sign, so both engines give the same pieces and no piece
// starts with a lone subscript.

/** The segmenter's cluster start offsets (UTF-16) in a text. */
export type Segment = (text: string) => Iterable<{ index: number }>;

const COENG = 0x17d2;

let shared: Intl.Segmenter | null = null;
/** The platform's Khmer-locale grapheme segmenter. */
export const khmerSegment: Segment = (text) => {
  shared ??= new Intl.Segmenter("km", { granularity: "grapheme" });
  return shared.segment(text);
};

/** Khmer vowel signs, signs and COENG: they always belong to the cluster before them. */
function isKhmerDependent(cp: number): boolean {
  return (cp >= 0x17b4 && cp <= 0x17d3) || cp === 0x17dd;
}

/** One flag per UTF-16 offset of the text: 1 where a cluster begins. */
export function clusterStarts(text: string, segment: Segment = khmerSegment): Uint8Array {
  const starts = new Uint8Array(text.length + 1);
  for (const { index } of segment(text)) starts[index] = 1;
  for (let i = 1; i < text.length; i++) {
    if (!starts[i]) continue;
    if (text.charCodeAt(i - 1) === COENG || isKhmerDependent(text.charCodeAt(i))) starts[i] = 0;
  }
  return starts;
}
