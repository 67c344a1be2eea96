// A memory-backed input stream whose asynchronous reads complete at once, in
// bursts: the reader's callback runs from a loop inside this stream, and its
// next read is answered by the same loop, until the burst's bytes are spent;
// then the rest waits for the next main-loop round.
#include "reply_stream.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vnk_shell {

namespace {

// The result of one completed read, handed to the reader's callback.
struct ReadResult {
  // The parent instance must stay the first member: the casts between GObject* and ReadResult*
  // rely on both having the same address.
  GObject parent;
  GObject* source;
  gpointer user_data;
  gssize count;
  GError* error;
};
struct ReadResultClass {
  GObjectClass parent_class;
};

gpointer read_result_parent = nullptr;

// Drops what the result owns, its reference to the stream and its error, and only then chains up,
// since the parent's finalize ends the object.
void read_result_finalize(GObject* object) {
  auto* r = reinterpret_cast<ReadResult*>(object);
  g_clear_object(&r->source);
  g_clear_error(&r->error);
  G_OBJECT_CLASS(read_result_parent)->finalize(object);
}

void read_result_class_init(gpointer klass, gpointer) {
  read_result_parent = g_type_class_peek_parent(klass);
  G_OBJECT_CLASS(klass)->finalize = read_result_finalize;
}

gpointer result_user_data(GAsyncResult* result) { return reinterpret_cast<ReadResult*>(result)->user_data; }
// Hands out a new reference, which the interface's callers are bound to release.
GObject* result_source(GAsyncResult* result) {
  auto* r = reinterpret_cast<ReadResult*>(result);
  return r->source ? G_OBJECT(g_object_ref(r->source)) : nullptr;
}
gboolean result_is_tagged(GAsyncResult*, gpointer) { return FALSE; }

void read_result_iface_init(gpointer g_iface, gpointer) {
  auto* iface = static_cast<GAsyncResultIface*>(g_iface);
  iface->get_user_data = result_user_data;
  iface->get_source_object = result_source;
  iface->is_tagged = result_is_tagged;
}

GType read_result_get_type() {
  static const GType type = [] {
    const GType t = g_type_register_static_simple(G_TYPE_OBJECT, g_intern_static_string("VnkReadResult"),
                                                  sizeof(ReadResultClass), read_result_class_init, sizeof(ReadResult),
                                                  nullptr, static_cast<GTypeFlags>(0));
    const GInterfaceInfo info{read_result_iface_init, nullptr, nullptr};
    g_type_add_interface_static(t, G_TYPE_ASYNC_RESULT, &info);
    return t;
  }();
  return type;
}

// One read not answered yet. The buffer stays the reader's and must live until its callback runs;
// the cancellable is a reference of our own, released in pump.
struct Pending {
  void* buffer;
  gsize count;
  GCancellable* cancellable;
  GAsyncReadyCallback callback;
  gpointer user_data;
  int priority;
};

// GObject hands out zeroed memory and runs no C++ constructors, so the flags start false and the
// defaults in ReplyPacing do not apply until reply_stream_new assigns the struct.
struct ReplyStream {
  GInputStream parent;
  GBytes* bytes;
  gsize offset;
  ReplyPacing pacing;
  bool has_pending;
  Pending pending;
  bool pumping;
  bool scheduled;
};
struct ReplyStreamClass {
  GInputStreamClass parent_class;
};

gpointer reply_stream_parent = nullptr;

ReplyStream* as_reply(gpointer p) { return reinterpret_cast<ReplyStream*>(p); }

// Copies the smallest of the room asked for, the chunk and what is left, and moves the offset on.
// With a chunk of 3,968, a 10,000-byte body read 8,192 bytes at a time gives 3,968, 3,968, 2,064
// and then 0, which readers take as the end.
gsize copy_out(ReplyStream* s, void* buffer, gsize count) {
  gsize size = 0;
  const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(s->bytes, &size));
  const gsize n = std::min({count, static_cast<gsize>(s->pacing.chunk), size - s->offset});
  if (n > 0) std::memcpy(buffer, data + s->offset, n);
  s->offset += n;
  return n;
}

void schedule(ReplyStream* s, int priority);

// Answers pending reads until the burst is spent or the reader stops asking.
void pump(ReplyStream* s) {
  // While this is set, a read asked for in a callback is only stored, so the loop below answers it
  // without recursion.
  s->pumping = true;
  std::size_t served = 0;
  while (s->has_pending && served < s->pacing.burst) {
    // The slot is copied and emptied before the callback, because the callback may fill it again.
    Pending p = s->pending;
    s->has_pending = false;
    auto* result = static_cast<ReadResult*>(g_object_new(read_result_get_type(), nullptr));
    result->source = G_OBJECT(g_object_ref(s));
    result->user_data = p.user_data;
    if (g_cancellable_set_error_if_cancelled(p.cancellable, &result->error)) {
      result->count = -1;
    } else {
      result->count = static_cast<gssize>(copy_out(s, p.buffer, p.count));
      // The extra one makes an empty read count too, so a reader that keeps asking at the end of
      // the body still uses up the burst. With 3,968-byte reads and a burst of 524,288, a round
      // ends after 133 reads.
      served += static_cast<std::size_t>(result->count) + 1;
    }
    g_clear_object(&p.cancellable);
    // The reader may ask for its next read from inside its callback.
    p.callback(G_OBJECT(s), G_ASYNC_RESULT(result), p.user_data);
    g_object_unref(result);
  }
  s->pumping = false;
  // A read left over when the burst ran out goes on in a later round, at the priority its reader
  // gave.
  if (s->has_pending) schedule(s, s->pending.priority);
}

void schedule(ReplyStream* s, int priority) {
  if (s->scheduled) return;
  s->scheduled = true;
  // The idle source owns a reference, so the stream outlives the wait even if its reader lets go;
  // removing the source drops it.
  g_idle_add_full(priority, [](gpointer p) -> gboolean {
    auto* stream = as_reply(p);
    stream->scheduled = false;
    pump(stream);
    return G_SOURCE_REMOVE;
  }, g_object_ref(s), g_object_unref);
}

gssize stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
  if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
  return static_cast<gssize>(copy_out(as_reply(stream), buffer, count));
}

// One slot is enough, as GInputStream refuses a second read while one is outstanding.
void stream_read_async(GInputStream* stream, void* buffer, gsize count, int priority, GCancellable* cancellable,
                       GAsyncReadyCallback callback, gpointer user_data) {
  ReplyStream* s = as_reply(stream);
  s->pending = Pending{buffer, count, cancellable ? G_CANCELLABLE(g_object_ref(cancellable)) : nullptr, callback,
                       user_data, priority};
  s->has_pending = true;
  // Inside a burst the loop in pump answers it; else the next round does.
  if (!s->pumping) schedule(s, priority);
}

gssize stream_read_finish(GInputStream*, GAsyncResult* result, GError** error) {
  auto* r = reinterpret_cast<ReadResult*>(result);
  if (r->error != nullptr) {
    g_propagate_error(error, g_error_copy(r->error));
    return -1;
  }
  return r->count;
}

gboolean stream_close(GInputStream*, GCancellable*, GError**) { return TRUE; }

void stream_finalize(GObject* object) {
  ReplyStream* s = as_reply(object);
  g_bytes_unref(s->bytes);
  G_OBJECT_CLASS(reply_stream_parent)->finalize(object);
}

void reply_stream_class_init(gpointer klass, gpointer) {
  reply_stream_parent = g_type_class_peek_parent(klass);
  G_OBJECT_CLASS(klass)->finalize = stream_finalize;
  GInputStreamClass* input = G_INPUT_STREAM_CLASS(klass);
  input->read_fn = stream_read;
  input->read_async = stream_read_async;
  input->read_finish = stream_read_finish;
  input->close_fn = stream_close;
}

GType reply_stream_get_type() {
  static const GType type =
      g_type_register_static_simple(G_TYPE_INPUT_STREAM, g_intern_static_string("VnkReplyStream"),
                                    sizeof(ReplyStreamClass), reply_stream_class_init, sizeof(ReplyStream), nullptr,
                                    static_cast<GTypeFlags>(0));
  return type;
}

}  // namespace

GInputStream* reply_stream_new(GBytes* bytes, ReplyPacing pacing) {
  ReplyStream* s = as_reply(g_object_new(reply_stream_get_type(), nullptr));
  s->bytes = g_bytes_ref(bytes);
  s->offset = 0;
  s->pacing = pacing;
  // A chunk of zero would make the first read return nothing, which looks like the end of the
  // body.
  if (s->pacing.chunk == 0) s->pacing.chunk = 1;
  return G_INPUT_STREAM(s);
}

}  // namespace vnk_shell
