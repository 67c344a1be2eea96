// The store behind bodies in parts, driven by a sequence of page requests read
// from the input: uploads opened, parts sent whole or in two steps (with right
// and wrong lengths, twice, out of range, to unknown ids), bodies taken,
// replies held and their parts fetched, time passing and idle entries swept.
// Whatever the order, a body taken whole holds exactly the bytes sent for it,
// every write lands inside its part, and a reply's parts join to the reply.
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>

#include "parts.hpp"
#include "target.hpp"

namespace {

using vnk_fuzz::check;
using vnk_fuzz::Input;
using vnk_shell::PartStore;
using namespace std::chrono_literals;

enum Op : std::uint8_t { Open, Put, Begin, End, Take, Pass, Hold, Fetch, kOps };

std::uint8_t content(std::size_t body, std::size_t offset) { return static_cast<std::uint8_t>(body * 31 + offset * 7 + 1); }

struct Upload {
  std::string id;
  std::size_t number = 0;  // its place in uploads_, which picks its content
  std::size_t size = 0;
  std::size_t parts = 0;
};

struct Reading {
  std::size_t upload;  // its place in uploads_
  std::size_t index;
  PartStore::Slot slot;
};

struct Reply {
  std::string id;
  vnk_lib::Bytes whole;
  std::map<std::size_t, vnk_lib::Bytes> got;
};

class Session {
 public:
  explicit Session(std::size_t part_size) : store_(part_size, 60s), part_(part_size) {}

  void step(Input& in) {
    switch (in.below(kOps)) {
      case Open: open(in.below(8 * part_ + 3)); break;
      case Put: put(in); break;
      case Begin: begin(in); break;
      case End: end(in); break;
      case Take: take(in); break;
      case Pass: now_ += std::chrono::seconds(in.below(4) * 25), store_.sweep(now_); break;
      case Hold: hold(in.below(8 * part_ + 3)); break;
      default: fetch(in); break;
    }
  }

 private:
  std::size_t length(const Upload& u, std::size_t index) const {
    return index * part_ >= u.size ? 0 : std::min(part_, u.size - index * part_);
  }

  // A known upload, or now and then one with an id the store never gave.
  const Upload& pick(Input& in) {
    static const Upload unknown{std::string(32, 'a'), 0, 0, 0};
    const std::size_t k = in.below(uploads_.size() + 1);
    return k < uploads_.size() ? uploads_[k] : unknown;
  }

  void open(std::size_t size) {
    auto ticket = store_.open_upload(size, now_);
    check(ticket.has_value(), "a small upload opens");
    check(ticket->size == size && ticket->parts == (size + part_ - 1) / part_, "the ticket describes the body");
    uploads_.push_back(Upload{ticket->id, uploads_.size(), size, ticket->parts});
  }

  vnk_lib::Bytes part_bytes(const Upload& u, std::size_t index, std::size_t n) const {
    vnk_lib::Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = content(u.number, index * part_ + i);
    return b;
  }

  void put(Input& in) {
    const Upload& u = pick(in);
    const std::size_t index = in.below(u.parts + 2);
    const std::size_t exact = length(u, index);
    const std::size_t n = in.below(4) == 0 ? exact + in.below(3) : exact;
    const auto done = store_.put_upload_part(u.id, index, part_bytes(u, index, n), now_);
    if (index >= u.parts || n != exact) check(!done, "a part out of range or of the wrong length is refused");
    if (done) received_[u.id].insert(index);
  }

  void begin(Input& in) {
    const Upload& u = pick(in);
    const std::size_t index = in.below(u.parts + 2);
    auto slot = store_.begin_upload_part(u.id, index, now_);
    if (index >= u.parts) check(!slot, "a part out of range is refused");
    if (!slot) return;
    const auto& buffer = *slot->buffer;
    check(slot->length == length(u, index), "the slot is the part's length");
    check(slot->at >= buffer.data() && slot->at + slot->length <= buffer.data() + buffer.size(),
          "the slot lies inside the body");
    reading_.push_back(Reading{u.number, index, *slot});
  }

  // Finishes a part being read: its bytes written, then reported with the
  // right length, a wrong one or as failed.
  void end(Input& in) {
    if (reading_.empty()) return;
    const std::size_t k = in.below(reading_.size());
    Reading r = reading_[k];
    reading_.erase(reading_.begin() + static_cast<std::ptrdiff_t>(k));
    const Upload& u = uploads_[r.upload];
    const auto bytes = part_bytes(u, r.index, r.slot.length);
    std::copy(bytes.begin(), bytes.end(), r.slot.at);
    std::optional<std::size_t> got = r.slot.length;
    const std::size_t how = in.below(4);
    if (how == 1) got = r.slot.length + 1;
    if (how == 2) got = std::nullopt;
    const auto done = store_.end_upload_part(u.id, r.index, got, now_);
    if (how == 1 || how == 2) check(!done, "a part read short or failed does not count");
    if (done) received_[u.id].insert(r.index);
  }

  void take(Input& in) {
    const Upload& u = pick(in);
    auto body = store_.take_upload(u.id);
    check(!store_.take_upload(u.id), "a body is taken once");
    if (!body) return;
    check(body->size() == u.size, "the body has its size");
    check(received_[u.id].size() == u.parts, "a body is whole only when every part arrived");
    for (std::size_t i = 0; i < body->size(); ++i) check((*body)[i] == content(u.number, i), "the body holds what was sent");
  }

  void hold(std::size_t size) {
    vnk_lib::Bytes whole(size);
    for (std::size_t i = 0; i < size; ++i) whole[i] = content(replies_.size() + 1000, i);
    GBytes* bytes = g_bytes_new(whole.data(), whole.size());
    const auto ticket = store_.hold_reply(bytes, now_);
    g_bytes_unref(bytes);
    check(ticket.size == size && ticket.parts == (size + part_ - 1) / part_, "the ticket describes the reply");
    replies_.push_back(Reply{ticket.id, std::move(whole), {}});
  }

  void fetch(Input& in) {
    if (replies_.empty()) return;
    Reply& r = replies_[in.below(replies_.size())];
    const std::size_t parts = (r.whole.size() + part_ - 1) / part_;
    const std::size_t index = in.below(parts + 2);
    GBytes* part = store_.take_reply_part(r.id, index, now_);
    if (index >= parts || r.got.contains(index)) check(part == nullptr, "a part is served once and only in range");
    if (part == nullptr) return;
    gsize n = 0;
    const auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(part, &n));
    r.got[index] = vnk_lib::Bytes(p, p + n);
    g_bytes_unref(part);
    const std::size_t from = index * part_;
    check(r.got[index] == vnk_lib::Bytes(r.whole.begin() + static_cast<std::ptrdiff_t>(from),
                                         r.whole.begin() + static_cast<std::ptrdiff_t>(std::min(r.whole.size(), from + part_))),
          "a reply part is its slice of the reply");
  }

  PartStore store_;
  std::size_t part_;
  PartStore::Clock::time_point now_ = PartStore::Clock::time_point{} + 1h;
  std::vector<Upload> uploads_;
  std::vector<Reading> reading_;
  std::vector<Reply> replies_;
  std::map<std::string, std::set<std::size_t>> received_;
};

// Ops as the seeds spell them: part size, then each op with its choices.
vnk_fuzz::Bytes script(std::uint8_t part_size, std::initializer_list<std::uint8_t> ops) {
  vnk_fuzz::Writer w;
  w.byte(part_size);
  for (auto b : ops) w.byte(b);
  return w.take();
}

}  // namespace

std::vector<vnk_fuzz::Bytes> vnk_fuzz::seeds() {
  return {
      // Open 20 bytes in parts of 8, send parts 0..2, take it.
      script(7, {Open, 20, Put, 0, 0, 1, Put, 0, 1, 1, Put, 0, 2, 1, Take, 0}),
      // Two-step parts, one failed and sent again, then taken.
      script(3, {Open, 10, Begin, 0, 0, Begin, 0, 1, Begin, 0, 2, End, 0, 0, End, 0, 2, End, 0, 0, Begin, 0, 1, End,
                 0, 0, Take, 0}),
      // A reply held and fetched in reverse, and an upload swept while idle.
      script(4, {Hold, 23, Fetch, 0, 4, Fetch, 0, 3, Fetch, 0, 2, Fetch, 0, 1, Fetch, 0, 0, Open, 9, Pass, 3, Take, 0}),
      // Empty bodies and parts beyond the end.
      script(0, {Open, 0, Put, 0, 1, 0, Take, 0, Hold, 0, Fetch, 0, 0, Open, 1, Put, 0, 0, 2, Take, 0}),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Session session(1 + in.below(16));
  for (int ops = 0; ops < 400 && !in.done(); ++ops) session.step(in);
  return 0;
}
