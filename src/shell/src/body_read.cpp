/*
 * Drives one read of a stream through a heap-allocated BodyRead, which owns the stream and
 * outlives each wait. continue_read asks room() where the next bytes go, reads, and hands the
 * count to step(), which books it with took() or ends the read through finish() or fail() and
 * deletes the BodyRead. A pollable stream is read in a loop until it would block, then resumed
 * from on_readable; other streams come back through on_async_read, one read at a time. The two
 * entry points differ in the destination they set before the first continue_read.
 */
#include "body_read.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace vnk_shell {

namespace {

struct BodyRead {
  GInputStream* stream = nullptr;
  // Either a growing buffer, or a fixed region.
  vnk_lib::Bytes bytes;
  std::shared_ptr<void> owner;
  bool into_region = false;
  std::uint8_t* region = nullptr;
  std::size_t region_length = 0;
  std::size_t used = 0;
  BodyDone done;
  RegionDone region_done;
  // Once the destination is full, a read goes here first: growing (or
  // refusing a too long body) only when data follows.
  std::array<std::uint8_t, 64 << 10> probe{};
  bool probing = false;

  ~BodyRead() { g_object_unref(stream); }

  // A full destination, which includes the empty buffer at the start and a region of zero bytes,
  // sends the read to the probe. The length given is therefore never zero, so a read of 0 bytes
  // can only mean the end of the stream.
  std::uint8_t* room(std::size_t& length) {
    std::uint8_t* base = into_region ? region : bytes.data();
    const std::size_t size = into_region ? region_length : bytes.size();
    probing = used == size;
    if (probing) {
      length = probe.size();
      return probe.data();
    }
    length = size - used;
    return base + used;
  }

  // Takes n bytes just read; false when the body is longer than its region.
  bool took(std::size_t n) {
    if (!probing) {
      used += n;
      return true;
    }
    if (into_region) return false;
    // Doubling keeps copying low over a long body, and used + n covers the first read, when the
    // size is still 0. With 65536 bytes held and 1000 in the probe, the buffer becomes 131072 and
    // the next read has room for 64536.
    bytes.resize(std::max(bytes.size() * 2, used + n));
    std::memcpy(bytes.data() + used, probe.data(), n);
    used += n;
    return true;
  }

  void finish() {
    if (into_region) return region_done(used);
    bytes.resize(used);
    done(std::move(bytes));
  }

  void fail(const std::string& why) {
    const std::string text = "cannot read the request body: " + why;
    if (into_region) return region_done(vnk::fail(text));
    done(vnk::fail(text));
  }
  void fail(GError* error) { fail(std::string(error ? error->message : "?")); }
};

void continue_read(BodyRead* read);

gboolean on_readable(GObject*, gpointer data) {
  continue_read(static_cast<BodyRead*>(data));
  // continue_read may have deleted the BodyRead or attached a new source, so this source ends
  // either way.
  return G_SOURCE_REMOVE;
}

// Ends the read after n more bytes (0: the end); false when it is over.
bool step(BodyRead* read, gssize n, GError* error) {
  if (n < 0) {
    read->fail(error);
  } else if (n == 0) {
    read->finish();
  } else if (!read->took(static_cast<std::size_t>(n))) {
    read->fail(std::string("longer than announced"));
  } else {
    return true;
  }
  // The callback has already run. The stream and the hold on the region's owner go with the
  // BodyRead, so callers must not touch it after false.
  delete read;
  return false;
}

void on_async_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<BodyRead*>(data);
  GError* error = nullptr;
  const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  const bool more = step(read, n, error);
  g_clear_error(&error);
  if (more) continue_read(read);
}

// Non-blocking reads while the stream has data; then wait, or finish.
void continue_read(BodyRead* read) {
  auto* pollable = G_IS_POLLABLE_INPUT_STREAM(read->stream) ? G_POLLABLE_INPUT_STREAM(read->stream) : nullptr;
  if (pollable == nullptr || !g_pollable_input_stream_can_poll(pollable)) {
    std::size_t length = 0;
    std::uint8_t* at = read->room(length);
    g_input_stream_read_async(read->stream, at, length, G_PRIORITY_DEFAULT, nullptr, on_async_read, read);
    return;
  }
  for (;;) {
    std::size_t length = 0;
    std::uint8_t* at = read->room(length);
    GError* error = nullptr;
    const gssize n = g_pollable_input_stream_read_nonblocking(pollable, at, length, nullptr, &error);
    if (n < 0 && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
      g_clear_error(&error);
      GSource* source = g_pollable_input_stream_create_source(pollable, nullptr);
      g_source_set_callback(source, G_SOURCE_FUNC(on_readable), read, nullptr);
      g_source_attach(source, nullptr);
      g_source_unref(source);
      return;
    }
    const bool more = step(read, n, error);
    g_clear_error(&error);
    if (!more) return;
  }
}

}  // namespace

void read_body(GInputStream* stream, BodyDone done) {
  auto* read = new BodyRead;
  read->stream = stream;
  read->done = std::move(done);
  continue_read(read);
}

void read_body_into(GInputStream* stream, std::shared_ptr<void> owner, std::uint8_t* at, std::size_t length,
                    RegionDone done) {
  auto* read = new BodyRead;
  read->stream = stream;
  read->owner = std::move(owner);
  read->into_region = true;
  read->region = at;
  read->region_length = length;
  read->region_done = std::move(done);
  continue_read(read);
}

}  // namespace vnk_shell
