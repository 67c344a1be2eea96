#pragma once
// The stream a scheme reply is read from. WebKit reads a reply 8 KiB at a
// time and forwards every read to the web process as one message: one of at
// most 4 KiB travels inline, a larger one through a fresh shared-memory file.
// This stream serves reads from memory, at most `chunk` bytes each (small
// enough to travel inline), and answers many reads in one main-loop round (up
// to `burst` bytes) before it yields. The web process copies its list of the
// pieces received so far on every piece, so a body's cost there grows with the
// square of its piece count; a shared-memory message still costs so much more
// here that a 32 MiB body in inline pieces took about two thirds of the CPU
// time it took in 8 KiB pieces (bench/scheme_reply_bench.sh).
#include <gio/gio.h>

#include <cstddef>

namespace vnk_shell {

struct ReplyPacing {
  // Bytes per read at most: with WebKit's message header this stays under its
  // 4 KiB limit for inline messages (4,016 bytes still went inline on 2.50).
  std::size_t chunk = 3968;
  // Bytes served in one main-loop round, so the window stays responsive.
  std::size_t burst = 512 << 10;
};

// Takes a reference to `bytes`.
GInputStream* reply_stream_new(GBytes* bytes, ReplyPacing pacing = {});

}  // namespace vnk_shell
