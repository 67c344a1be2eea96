// The page's engine, where what its media APIs do differs: WebKit (the app's
// WebKitGTK window, Safari) against Chromium and the rest.

/** The WebKit engine: a user agent naming AppleWebKit and no Chrome, Chromium or Edge. */
export const isWebKitEngine = (userAgent: string): boolean =>
  userAgent.includes("AppleWebKit") && !/Chrome|Chromium|Edg\//.test(userAgent);

/** The page's own user agent ("" where there is no navigator). */
export const pageUserAgent = (): string => (typeof navigator === "undefined" ? "" : navigator.userAgent);
