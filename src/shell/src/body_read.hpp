#pragma once
// Reads a request body to its end without blocking the main thread. An
// in-memory body (what the page's fetch sends) is taken with non-blocking
// reads in one go, straight into the destination; a body that would block is
// waited for with a poll source, and a stream that cannot poll is read
// asynchronously. Fresh memory is costly to touch, so the destination grows
// only when more data is known to follow.
#include <gio/gio.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vnk/expected.hpp"
#include "vnk_lib/ipc.hpp"

namespace vnk_shell {

using BodyDone = std::function<void(vnk::Expected<vnk_lib::Bytes, std::string>)>;
using RegionDone = std::function<void(vnk::Expected<std::size_t, std::string>)>;

// Takes the stream (transfer full). `done` runs once, on the main loop,
// possibly before read_body returns.
void read_body(GInputStream* stream, BodyDone done);

// Reads the body into `length` bytes at `at` (kept alive by `owner` while the
// read lasts); `done` gets the body's length, or an error when the body is
// longer than the region.
void read_body_into(GInputStream* stream, std::shared_ptr<void> owner, std::uint8_t* at, std::size_t length,
                    RegionDone done);

}  // namespace vnk_shell
