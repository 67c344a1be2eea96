// Large bodies in parts (the store behind /_ipc/part/ and /_ipc/upload/), the
// request body reader, and the reply stream WebKit reads every reply from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <set>

#include <glib/gstdio.h>
#include <unistd.h>

#include <cstdio>

#include "../src/body_read.hpp"
#include "../src/parts.hpp"
#include "../src/reply_stream.hpp"

namespace vnk_shell {
namespace {

using namespace std::chrono_literals;
// Small, so that sizes on both sides of a part boundary stay easy to follow: 5 * 8 + 3 = 43 bytes
// make six parts, the last of 3 bytes.
constexpr std::size_t kPart = 8;
// Times are passed to the store as arguments, so the tests move time by adding to this value and
// never sleep.
const auto t0 = PartStore::Clock::time_point{} + 1h;

// A byte depends on its offset in the whole body, so pattern(3, 8) gives 59, 66, 73, the same
// bytes as offsets 8 to 10 of a longer pattern. The factor 7 is odd, so values repeat only every
// 256 bytes and a part put in the wrong place shows up.
vnk_lib::Bytes pattern(std::size_t n, std::size_t from = 0) {
  vnk_lib::Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((from + i) * 7 + 3);
  return b;
}

// g_bytes_new copies, so the vector may go at once; the caller owns the returned reference.
GBytes* gbytes(const vnk_lib::Bytes& b) { return g_bytes_new(b.data(), b.size()); }

// Uses up the caller's reference: the bytes are copied out before the unref, and `b` must not be
// touched afterwards.
vnk_lib::Bytes plain(GBytes* b) {
  gsize n = 0;
  const auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(b, &n));
  vnk_lib::Bytes out(p, p + n);
  g_bytes_unref(b);
  return out;
}

TEST(PartStore, RepliesSplitOnlyAboveOnePart) {
  PartStore store(kPart);
  // The boundary is inclusive: 8 bytes still go as one reply, 9 are split.
  const std::pair<std::size_t, bool> cases[] = {{0, false}, {1, false}, {kPart, false}, {kPart + 1, true}, {100, true}};
  for (const auto& [size, splits] : cases) EXPECT_EQ(store.splits(size), splits) << size;
}

TEST(PartStore, ReplyPartsReassembleAndAreServedOnce) {
  // One part and a byte, and several parts with a short last one.
  for (const std::size_t size : {kPart + 1, 3 * kPart, 5 * kPart + 3}) {
    PartStore store(kPart);
    const vnk_lib::Bytes whole = pattern(size);
    GBytes* held = gbytes(whole);
    const PartTicket t = store.hold_reply(held, t0);
    // The test gives up its own reference before it takes a part, so the store has to keep the
    // body alive by itself.
    g_bytes_unref(held);
    ASSERT_EQ(t.size, size);
    ASSERT_EQ(t.part_size, kPart);
    // Rounded up: 9 bytes give 16 / 8 = 2 parts, 24 give 31 / 8 = 3, and 43 give 50 / 8 = 6.
    ASSERT_EQ(t.parts, (size + kPart - 1) / kPart);
    vnk_lib::Bytes joined;
    // Taken in reverse, as parallel requests may arrive.
    for (std::size_t i = t.parts; i-- > 0;) {
      GBytes* part = store.take_reply_part(t.id, i, t0);
      ASSERT_NE(part, nullptr) << size << " part " << i;
      const vnk_lib::Bytes got = plain(part);
      // The end is clamped for the short last part: with 43 bytes, part 5 covers offsets 40 to 43,
      // not 40 to 48.
      EXPECT_EQ(got, vnk_lib::Bytes(whole.begin() + static_cast<long>(i * kPart),
                                    whole.begin() + static_cast<long>(std::min(size, (i + 1) * kPart))));
      // Part i + 1 was taken in the previous turn; the first turn has none before it. In the last
      // turn the question comes after the final part was taken, so it also covers a reply that is
      // already dropped.
      if (i + 1 < t.parts) {
        EXPECT_EQ(store.take_reply_part(t.id, i + 1, t0), nullptr) << "a part twice";
      }
      // Put in front, because the parts come last one first.
      joined.insert(joined.begin(), got.begin(), got.end());
    }
    EXPECT_EQ(joined, whole);
    EXPECT_TRUE(store.empty()) << "dropped once every part was taken";
  }
}

TEST(PartStore, UnknownIdsAndIndicesAreRefused) {
  PartStore store(kPart);
  GBytes* held = gbytes(pattern(3 * kPart));
  const PartTicket t = store.hold_reply(held, t0);
  g_bytes_unref(held);
  EXPECT_EQ(store.take_reply_part(std::string(32, '0'), 0, t0), nullptr);
  // Three parts have the indices 0 to 2, so 3 is the first one out of range.
  EXPECT_EQ(store.take_reply_part(t.id, 3, t0), nullptr);
  // Right in length and made of the same digits moved by one place, so only a comparison of the
  // full id can refuse it.
  EXPECT_EQ(store.take_reply_part(t.id.substr(1) + "0", 0, t0), nullptr);
  // Part 0 is spent here while parts 1 and 2 still wait, so the refusal below concerns the part
  // and not a dropped reply.
  g_bytes_unref(store.take_reply_part(t.id, 0, t0));
  EXPECT_EQ(store.take_reply_part(t.id, 0, t0), nullptr);
}

TEST(PartStore, IdsAreRandomHex) {
  std::set<std::string> ids;
  for (int i = 0; i < 200; ++i) {
    const std::string id = random_id();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    ids.insert(id);
  }
  // With 32 hex digits, a repeat among 200 ids would mean that they are not random.
  EXPECT_EQ(ids.size(), 200u);
}

TEST(PartStore, WhatNobodyTouchesExpires) {
  PartStore store(kPart, 60s);
  GBytes* held = gbytes(pattern(3 * kPart));
  const PartTicket reply = store.hold_reply(held, t0);
  g_bytes_unref(held);
  const PartTicket upload = *store.open_upload(3 * kPart, t0);
  // Taking a part keeps the reply alive for another while.
  g_bytes_unref(store.take_reply_part(reply.id, 0, t0 + 50s));
  // Now both entries were last touched at t0 + 50 s, which is where their 60 s start again.
  ASSERT_TRUE(store.put_upload_part(upload.id, 0, pattern(kPart), t0 + 50s));
  // 100 s after opening but only 50 s after the last touch: an age counted from the opening would
  // have dropped both entries.
  store.sweep(t0 + 100s);
  EXPECT_FALSE(store.empty());
  // 61 s after the last touch, just over the limit.
  store.sweep(t0 + 111s);
  EXPECT_TRUE(store.empty());
  EXPECT_EQ(store.take_reply_part(reply.id, 1, t0 + 111s), nullptr);
  EXPECT_EQ(store.take_upload(upload.id).error(), "no such upload");
}

TEST(PartStore, UploadsAssembleInAnyOrder) {
  // An empty body has zero parts, so the loop below does nothing and the upload is complete as
  // soon as it is opened.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kPart, kPart + 1, 4 * kPart + 5}) {
    PartStore store(kPart);
    auto t = store.open_upload(size, t0);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->parts, (size + kPart - 1) / kPart);
    for (std::size_t i = t->parts; i-- > 0;) {
      const std::size_t from = i * kPart;
      // Each part carries the pattern of its own offset. For 37 bytes, part 4 starts at 32 and has
      // min(8, 5) = 5 bytes.
      ASSERT_TRUE(store.put_upload_part(t->id, i, pattern(std::min(kPart, size - from), from), t0)) << i;
    }
    auto whole = store.take_upload(t->id);
    ASSERT_TRUE(whole) << whole.error();
    EXPECT_EQ(*whole, pattern(size));
    EXPECT_TRUE(store.empty());
  }
}

TEST(PartStore, BadUploadPartsAreRefused) {
  PartStore store(kPart);
  // 17 bytes: parts 0 and 1 have 8 bytes, part 2 has one, and index 3 does not exist.
  const PartTicket t = *store.open_upload(2 * kPart + 1, t0);
  const struct {
    std::string id;
    std::size_t index;
    std::size_t length;
    const char* error;
  } cases[] = {
      {std::string(32, 'a'), 0, kPart, "no such upload"},
      {t.id, 3, 1, "bad upload part"},          // beyond the last part
      {t.id, 0, kPart - 1, "bad upload part"},  // short
      {t.id, 2, 2, "bad upload part"},          // the last part is one byte
  };
  for (const auto& c : cases) {
    auto put = store.put_upload_part(c.id, c.index, pattern(c.length), t0);
    ASSERT_FALSE(put) << c.index;
    EXPECT_EQ(put.error(), c.error);
  }
  // The short part 0 refused above must not have used up its place, so the full one is accepted
  // now.
  ASSERT_TRUE(store.put_upload_part(t.id, 0, pattern(kPart), t0));
  EXPECT_EQ(store.put_upload_part(t.id, 0, pattern(kPart), t0).error(), "bad upload part") << "a part twice";
  // Parts 1 and 2 never came. The failed take removes the upload all the same, which the next line
  // shows by the changed error.
  EXPECT_EQ(store.take_upload(t.id).error(), "the request body is incomplete");
  EXPECT_EQ(store.take_upload(t.id).error(), "no such upload") << "dropped either way";
}

TEST(PartStore, APartBeingReadIsNotTakenTwiceAndOutlivesItsUpload) {
  PartStore store(kPart);
  const PartTicket t = *store.open_upload(2 * kPart, t0);
  // begin_upload_part reserves the part and gives the place to write to; end_upload_part reports
  // how many bytes arrived and settles it.
  auto slot = store.begin_upload_part(t.id, 1, t0);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->length, kPart);
  EXPECT_EQ(store.begin_upload_part(t.id, 1, t0).error(), "bad upload part") << "already being read";
  // A short read puts the part back; it may come again.
  EXPECT_EQ(store.end_upload_part(t.id, 1, kPart - 1, t0).error(), "bad upload part");
  EXPECT_EQ(store.held(), 0u) << "its buffer is dropped";
  slot = store.begin_upload_part(t.id, 1, t0);
  ASSERT_TRUE(slot);
  // The command came early: the upload is gone, the reader's buffer is not.
  EXPECT_EQ(store.take_upload(t.id).error(), "the request body is incomplete");
  // Writes the full length after the upload was dropped, so the slot itself has to keep the buffer
  // alive; otherwise this would write to freed memory.
  std::memset(slot->at, 7, slot->length);
  EXPECT_EQ(store.end_upload_part(t.id, 1, kPart, t0).error(), "no such upload");
}

// Resident memory of this process, in bytes.
std::size_t resident() {
  std::size_t pages = 0, resident_pages = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  // A failed read ends as 0, which the caller's ASSERT_GT turns into a test failure instead of a
  // meaningless comparison.
  if (std::fscanf(f, "%zu %zu", &pages, &resident_pages) != 2) resident_pages = 0;
  std::fclose(f);
  // statm counts in pages, hence the factor.
  return resident_pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

TEST(PartStore, AnUploadHoldsOnlyThePartsThatArrived) {
  // The default store, with its real part size and its own bound on uploads, which must admit both
  // bodies.
  PartStore store;
  const std::size_t before = resident();
  ASSERT_GT(before, 0u);
  // Two announced bodies of 768 MiB, with one part sent to each.
  std::vector<PartTicket> tickets;
  for (int i = 0; i < 2; ++i) {
    auto t = store.open_upload(std::size_t{768} << 20, t0);
    ASSERT_TRUE(t) << t.error();
    // Part 1 comes without part 0, so a gap before the arrived bytes must not cost memory either.
    ASSERT_TRUE(store.put_upload_part(t->id, 1, pattern(t->part_size), t0));
    tickets.push_back(*t);
  }
  // Reserving both bodies in touched memory would add 1536 MiB; two parts have to stay below 64
  // MiB.
  EXPECT_LT(resident(), before + (std::size_t{64} << 20)) << "grew by " << ((resident() - before) >> 20) << " MiB";
  // held() counts the buffers of parts, announced() the full sizes declared at opening: 2 * 768 =
  // 1536 MiB.
  EXPECT_EQ(store.held(), 2 * PartStore::kPartSize);
  EXPECT_EQ(store.announced(), std::size_t{1536} << 20);
}

TEST(PartStore, OpenUploadsShareOneBound) {
  // Steps on a store whose uploads may announce 100 bytes together.
  enum Op { Open, Take, Sweep };
  // 60 + 41 would pass 100, 60 + 40 meets it exactly, and an empty upload fits even then. The last
  // size is the largest size_t: added to 100 it would wrap round to 99, so a plain sum would let
  // it in.
  const struct {
    Op op;
    std::size_t size;  // Open: the size; Take: which opened upload
    bool ok;
    std::size_t announced;
  } steps[] = {
      {Open, 60, true, 60},   {Open, 41, false, 60}, {Open, 40, true, 100}, {Open, 0, true, 100},
      {Open, 1, false, 100},  {Take, 0, false, 40},  {Open, 61, false, 40}, {Open, 60, true, 100},
      {Sweep, 0, true, 0},    {Open, 100, true, 100}, {Open, static_cast<std::size_t>(-1), false, 100},
  };
  PartStore store(kPart, 60s, 100);
  std::vector<std::string> ids;
  auto now = t0;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const auto& s = steps[i];
    if (s.op == Open) {
      auto t = store.open_upload(s.size, now);
      ASSERT_EQ(static_cast<bool>(t), s.ok) << "step " << i;
      // Only opened uploads get an entry, so a Take's size counts successes and not steps.
      if (t) ids.push_back(t->id);
      else EXPECT_EQ(t.error(), "cannot hold a request body of " + std::to_string(s.size) + " bytes");
    } else if (s.op == Take) {
      // No part was sent, so the take fails, yet it gives back the 60 announced bytes: 100 - 60 =
      // 40.
      EXPECT_EQ(static_cast<bool>(store.take_upload(ids[s.size])), s.ok) << "step " << i;
    } else {
      // One second more than the store's 60 s, so the sweep drops every open upload and the total
      // returns to 0.
      now += 61s;
      store.sweep(now);
    }
    EXPECT_EQ(store.announced(), s.announced) << "step " << i;
  }
}

TEST(PartStore, ImpossibleUploadSizeIsAnError) {
  PartStore store(kPart);
  // No real allocation can have this size; it has to come back as an error value, not as an
  // exception.
  auto t = store.open_upload(static_cast<std::size_t>(-1) / 2, t0);
  ASSERT_FALSE(t);
  EXPECT_EQ(t.error().rfind("cannot hold a request body of ", 0), 0u) << t.error();
}

GInputStream* memory_stream(const vnk_lib::Bytes& b) {
  GBytes* bytes = gbytes(b);
  GInputStream* s = g_memory_input_stream_new_from_bytes(bytes);
  // The stream holds its own reference to the bytes, so only the stream is left for the caller to
  // handle.
  g_bytes_unref(bytes);
  return s;
}

// A file stream cannot poll: it is read asynchronously.
GInputStream* file_stream(const vnk_lib::Bytes& b, std::string& path) {
  gchar* name = nullptr;
  // Only the unique name is wanted; the content is written and read through the path. The caller
  // gets the path back and removes the file.
  const int fd = g_file_open_tmp("vnk-body-XXXXXX", &name, nullptr);
  path = name;
  g_free(name);
  EXPECT_TRUE(g_file_set_contents(path.c_str(), reinterpret_cast<const gchar*>(b.data()),
                                  static_cast<gssize>(b.size()), nullptr));
  g_close(fd, nullptr);
  GFile* file = g_file_new_for_path(path.c_str());
  GInputStream* s = G_INPUT_STREAM(g_file_read(file, nullptr, nullptr));
  g_object_unref(file);
  return s;
}

// Makes a callback call look like a plain one by running the default main context until the result
// is there. The callback refers to locals of this function, so it must not come again after the
// return.
template <typename T>
T run_until_done(const std::function<void(std::function<void(T)>)>& start) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::optional<T> out;
  start([&](T v) {
    out.emplace(std::move(v));
    g_main_loop_quit(loop);
  });
  // A callback that already ran inside start() has called quit on a loop that was not running,
  // which has no effect; entering the loop then would hang.
  if (!out) g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return std::move(*out);
}

TEST(BodyRead, WholeBodiesOfEverySizeFromMemoryAndFiles) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{65537},
                                 std::size_t{3 << 20}}) {
    const vnk_lib::Bytes want = pattern(size);
    for (const bool file : {false, true}) {
      std::string path;
      GInputStream* s = file ? file_stream(want, path) : memory_stream(want);
      auto got = run_until_done<vnk::Expected<vnk_lib::Bytes, std::string>>(
          [&](auto done) { read_body(s, [done](auto r) { done(std::move(r)); }); });
      ASSERT_TRUE(got) << got.error();
      EXPECT_EQ(*got, want) << size << (file ? " from a file" : " from memory");
      if (file) g_remove(path.c_str());
    }
  }
}

TEST(BodyRead, IntoARegionOfItsOwnLengthOnly) {
  const struct {
    std::size_t body, region;
    bool ok;
  } cases[] = {{10, 10, true}, {9, 10, true}, {0, 10, true}, {11, 10, false}, {1, 0, false}, {100000, 100000, true}};
  // A shorter body is fine and its real length is reported, 9 for a region of 10. One byte too
  // many fails, even for an empty region.
  for (const auto& c : cases) {
    const vnk_lib::Bytes want = pattern(c.body);
    auto region = std::make_shared<vnk_lib::Bytes>(c.region);
    auto got = run_until_done<vnk::Expected<std::size_t, std::string>>([&](auto done) {
      read_body_into(memory_stream(want), region, region->data(), region->size(), [done](auto r) { done(r); });
    });
    ASSERT_EQ(static_cast<bool>(got), c.ok) << c.body << " into " << c.region;
    if (!c.ok) {
      EXPECT_EQ(got.error(), "cannot read the request body: longer than announced");
      continue;
    }
    EXPECT_EQ(*got, c.body);
    // Compares only as many bytes as the body has; what lies behind them in a longer region is not
    // checked.
    EXPECT_TRUE(std::equal(want.begin(), want.end(), region->begin()));
  }
}

// Reads the whole stream the way WebKit does: 8 KiB asynchronous reads, each
// next one asked for from the previous one's callback.
struct Reader {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  vnk_lib::Bytes got;
  // Every result is kept, including the final 0 or -1, so tests can tell a proper end from an
  // error.
  std::vector<gssize> reads;
  // The pending read writes here, so the Reader must stay in place until its loop has ended.
  std::uint8_t buffer[8192];
  ~Reader() { g_main_loop_unref(loop); }

  static void on_read(GObject* source, GAsyncResult* result, gpointer self) {
    auto* r = static_cast<Reader*>(self);
    const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
    r->reads.push_back(n);
    // 0 is the end of the stream and -1 an error; either one stops the chain of reads.
    if (n <= 0) return g_main_loop_quit(r->loop);
    r->got.insert(r->got.end(), r->buffer, r->buffer + n);
    // A stream allows one pending operation at a time, so the next read starts only after the
    // finish call above.
    r->next(G_INPUT_STREAM(source));
  }
  void next(GInputStream* s) { g_input_stream_read_async(s, buffer, sizeof buffer, G_PRIORITY_DEFAULT, nullptr, on_read, this); }

  // Reads all of `whole` through a reply stream with `pacing`.
  void read_all(const vnk_lib::Bytes& whole, const ReplyPacing& pacing = {}) {
    GBytes* bytes = gbytes(whole);
    GInputStream* stream = reply_stream_new(bytes, pacing);
    g_bytes_unref(bytes);
    // Only starts the first read; its callback and the following reads run inside the loop below.
    next(stream);
    g_main_loop_run(loop);
    g_object_unref(stream);
  }
};

TEST(ReplyStream, ServesEveryByteInSmallReads) {
  const ReplyPacing pacing{100, 1000};
  // 100 bytes just fill one read, 101 need a second one for a single byte.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{101}, std::size_t{100000}}) {
    const vnk_lib::Bytes whole = pattern(size);
    Reader r;
    r.read_all(whole, pacing);
    EXPECT_EQ(r.got, whole) << size;
    EXPECT_EQ(r.reads.back(), 0);
    for (gssize n : r.reads) EXPECT_LE(n, 100);
  }
}

// By default every body crosses inline, a part of a large reply as well as a
// large whole body: no read is longer than WebKit's 4 KiB inline limit.
TEST(ReplyStream, PartsAndLargeBodiesAreReadInInlinePieces) {
  for (const std::size_t size : {PartStore::kPartSize, (std::size_t{16} << 20) + 1}) {
    const vnk_lib::Bytes whole = pattern(size);
    Reader r;
    r.read_all(whole);
    EXPECT_EQ(r.got, whole) << size;
    EXPECT_EQ(r.reads.back(), 0) << size;
    // The list holds at least the final 0, so there is always a maximum to look at.
    EXPECT_LT(*std::max_element(r.reads.begin(), r.reads.end()), 4096) << size;
  }
}

TEST(ReplyStream, ACancelledReadFails) {
  GBytes* bytes = gbytes(pattern(10));
  GInputStream* stream = reply_stream_new(bytes);
  g_bytes_unref(bytes);
  GCancellable* cancel = g_cancellable_new();
  // Cancelled before the read starts, so the outcome does not depend on timing.
  g_cancellable_cancel(cancel);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  struct Out {
    GMainLoop* loop;
    // Starts at a value that is neither the end nor an error, so the -1 expected below can only
    // come from the callback.
    gssize n = 1;
    bool cancelled = false;
  } out{loop};
  std::uint8_t buffer[16];
  g_input_stream_read_async(stream, buffer, sizeof buffer, G_PRIORITY_DEFAULT, cancel,
                            [](GObject* s, GAsyncResult* res, gpointer p) {
                              auto* o = static_cast<Out*>(p);
                              GError* error = nullptr;
                              o->n = g_input_stream_read_finish(G_INPUT_STREAM(s), res, &error);
                              o->cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
                              g_clear_error(&error);
                              g_main_loop_quit(o->loop);
                            },
                            &out);
  g_main_loop_run(loop);
  EXPECT_EQ(out.n, -1);
  EXPECT_TRUE(out.cancelled);
  g_main_loop_unref(loop);
  g_object_unref(cancel);
  g_object_unref(stream);
}

}  // namespace
}  // namespace vnk_shell
