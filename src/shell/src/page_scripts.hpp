#pragma once
// Scripts the shell adds to every page at document start (top frame only).
namespace vnk_shell::scripts {

// WebKitGTK 2.50 workarounds: the first WebCodecs coder aborts the web process
// unless a media element registered GStreamer first (done once the page has
// painted, or before the first coder or worker); Blob and FormData
// request bodies crash the UI process; AV1 encoding aborts on real lengths.
extern const char* const kEngineWorkarounds;
// New-window link clicks open in the system's browser through the opener.
extern const char* const kLinkInterception;
// alert() shows the native message dialog; confirm() is not offered.
extern const char* const kDialogs;
// Test runs only: records every command path the page calls and every
// opened_files reply it receives, so a test sees documents the page took.
extern const char* const kTestObserver;

}  // namespace vnk_shell::scripts
