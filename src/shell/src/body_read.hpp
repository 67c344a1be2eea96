#pragma once
// Reads a request body to its end without blocking the main thread. An
// in-memory body (what the page's fetch sends) is taken with non-blocking
// reads in one go, straight into the destination; a body that would block is
// waited for with a poll source, and a stream that cannot poll is read
// asynchronously.
#include <gio/gio.h>

#include <cstddef>
#include <functional>
#include <string>

#include "vnk/expected.hpp"
#include "vnk_lib/ipc.hpp"

namespace vnk_shell {

using BodyDone = std::function<void(vnk::Expected<vnk_lib::Bytes, std::string>)>;

// Takes the stream (transfer full). `size_hint` (0 when unknown) sizes the
// first allocation. `done` runs once, on the main loop, possibly before
// read_body returns.
void read_body(GInputStream* stream, std::size_t size_hint, BodyDone done);

}  // namespace vnk_shell
