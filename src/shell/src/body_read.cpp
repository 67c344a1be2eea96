#include "body_read.hpp"

#include <algorithm>

namespace vnk_shell {

namespace {

constexpr std::size_t kFirstRoom = 256 << 10;

struct BodyRead {
  GInputStream* stream;
  vnk_lib::Bytes bytes;
  std::size_t used = 0;
  BodyDone done;

  ~BodyRead() { g_object_unref(stream); }

  // Room after the bytes read so far: at least as much again, so the body
  // moves a few times at most.
  std::uint8_t* room(std::size_t& length) {
    if (used == bytes.size()) bytes.resize(std::max(kFirstRoom, bytes.size() * 2));
    length = bytes.size() - used;
    return bytes.data() + used;
  }

  void finish() {
    bytes.resize(used);
    done(std::move(bytes));
  }

  void fail(GError* error) {
    done(vnk::fail(std::string("cannot read the request body: ") + (error ? error->message : "?")));
  }
};

void continue_read(BodyRead* read);

gboolean on_readable(GObject*, gpointer data) {
  continue_read(static_cast<BodyRead*>(data));
  return G_SOURCE_REMOVE;
}

void on_async_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<BodyRead*>(data);
  GError* error = nullptr;
  const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  if (n < 0) {
    read->fail(error);
    g_clear_error(&error);
    delete read;
    return;
  }
  if (n == 0) {
    read->finish();
    delete read;
    return;
  }
  read->used += static_cast<std::size_t>(n);
  continue_read(read);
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
    if (n > 0) {
      read->used += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) {
      read->finish();
      delete read;
      return;
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
      g_clear_error(&error);
      GSource* source = g_pollable_input_stream_create_source(pollable, nullptr);
      g_source_set_callback(source, G_SOURCE_FUNC(on_readable), read, nullptr);
      g_source_attach(source, nullptr);
      g_source_unref(source);
      return;
    }
    read->fail(error);
    g_clear_error(&error);
    delete read;
    return;
  }
}

}  // namespace

void read_body(GInputStream* stream, std::size_t size_hint, BodyDone done) {
  auto* read = new BodyRead{stream, {}, 0, std::move(done)};
  // One byte beyond the hint, so a body of exactly that size ends without a move.
  if (size_hint > 0) read->bytes.resize(size_hint + 1);
  continue_read(read);
}

}  // namespace vnk_shell
