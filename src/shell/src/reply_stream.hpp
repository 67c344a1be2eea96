#pragma once
// The stream a scheme reply is read from. WebKit reads a reply 8 KiB at a
// time and forwards every read to the web process as one message: one of at
// most 4 KiB travels inline, a larger one through a fresh shared-memory file
// (a cost per message that grows steeply with the machine's load). The web
// process then copies its list of the pieces received so far on every piece,
// so a body's cost there grows with the square of its piece count. This
// stream serves reads from memory and answers many reads in one main-loop
// round (up to `burst` bytes) before it yields. A body of at most
// `inline_body` bytes is served in reads of at most `chunk` bytes, small
// enough to travel inline; a larger one in reads as large as WebKit asks,
// half as many pieces, a quarter of the copying.
#include <gio/gio.h>

#include <cstddef>

namespace vnk_shell {

struct ReplyPacing {
  // Bytes per read at most: with WebKit's message header this stays under its
  // 4 KiB limit for inline messages (4,016 bytes still went inline on 2.50).
  std::size_t chunk = 3968;
  // Bytes served in one main-loop round, so the window stays responsive.
  std::size_t burst = 512 << 10;
  // The largest body read in `chunk`-sized pieces. Up to here inline pieces
  // cost less than shared-memory ones even on an idle machine (at 16 MiB the
  // copying of 4,228 inline pieces about equals 2,048 shared-memory messages);
  // every part of a large reply (2 MiB) stays well below. The bound suits a
  // machine at rest: on one loaded several times over, shared-memory messages
  // cost so much more that inline pieces were faster even at 32 MiB.
  std::size_t inline_body = 16 << 20;
};

// Takes a reference to `bytes`.
GInputStream* reply_stream_new(GBytes* bytes, ReplyPacing pacing = {});

}  // namespace vnk_shell
