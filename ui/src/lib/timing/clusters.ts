// Where a lyric line's grapheme clusters begin, for cutting it into pieces.
// The engines' Khmer-locale segmenters disagree on subscripts: WebKitGTK cuts
// ស្រឡាញ់ as ស្ / រ / ឡា / ញ់ (the COENG torn from the consonant it
// subscripts), Chromium as ស្រ / ឡា / ញ់. A cut right before or right after
// a COENG (U+17D2) is never a cluster start here, nor one before a Khmer
// dependent vowel or sign, so both engines give the same pieces and no piece
// starts with a lone subscript.

/** For a text: whether the segmenter puts a cluster boundary at a UTF-16 offset. */
export type Boundaries = (text: string) => (index: number) => boolean;

const COENG = 0x17d2;

let shared: Intl.Segmenter | null = null;
/** The platform's Khmer-locale grapheme segmenter, asked only at the offsets that matter. */
export const khmerBoundaries: Boundaries = (text) => {
  shared ??= new Intl.Segmenter("km", { granularity: "grapheme" });
  const segments = shared.segment(text);
  return (index) => segments.containing(index)?.index === index;
};

/** Khmer vowel signs, signs and COENG: they always belong to the cluster before them. */
function isKhmerDependent(cp: number): boolean {
  return (cp >= 0x17b4 && cp <= 0x17d3) || cp === 0x17dd;
}

/** For a text: whether a cluster begins at a UTF-16 offset (never right after a COENG, nor before a dependent sign). */
export function clusterStart(text: string, boundaries: Boundaries = khmerBoundaries): (index: number) => boolean {
  const boundary = boundaries(text);
  return (i) =>
    i === 0 || (i < text.length && text.charCodeAt(i - 1) !== COENG && !isKhmerDependent(text.charCodeAt(i)) && boundary(i));
}
