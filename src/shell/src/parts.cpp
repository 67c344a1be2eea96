/*
 * Keeps large replies and uploads in two maps keyed by random ids, and hands them over one part at
 * a time. A reply goes in with hold_reply and leaves through take_reply_part, which drops it with
 * its last part. An upload goes through open_upload, then begin_upload_part and end_upload_part
 * for each index in any order, then take_upload. Callers pass in the time; each accepted step
 * renews it, and sweep removes entries left idle too long. announced_ is the sum of the sizes of
 * the open uploads and must change together with uploads_.
 */
#include "parts.hpp"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "vnk/error.hpp"

namespace vnk_shell {

std::string random_id() {
  unsigned char raw[16];
  std::size_t got = 0;
  // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes on
  // until all 16 are filled.
  while (got < sizeof raw) {
    const ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw vnk::Panic("no random numbers from the system");
    }
    got += static_cast<std::size_t>(n);
  }
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (unsigned char c : raw) {
    id += hex[c >> 4];
    id += hex[c & 15];
  }
  return id;
}

// A part size of 0 is raised to 1, since count() divides by it.
PartStore::PartStore(std::size_t part_size, Clock::duration idle, std::size_t upload_limit)
    : part_size_(std::max<std::size_t>(part_size, 1)), idle_(idle), upload_limit_(upload_limit) {}

PartStore::~PartStore() {
  for (auto& [id, reply] : replies_) g_bytes_unref(reply.whole);
}

// With parts of 2 MiB, a body of 5 MiB has lengths of 2, 2 and 1 MiB. The index must be below
// count(size), or the subtraction wraps around; callers check it first.
std::size_t PartStore::part_length(std::size_t size, std::size_t index) const {
  return std::min(part_size_, size - index * part_size_);
}

PartTicket PartStore::hold_reply(GBytes* whole, Clock::time_point now) {
  const std::size_t size = g_bytes_get_size(whole);
  std::string id = random_id();
  replies_[id] = Reply{g_bytes_ref(whole), std::vector<bool>(count(size), false), count(size), now};
  return PartTicket{std::move(id), size, part_size_, count(size)};
}

GBytes* PartStore::take_reply_part(const std::string& id, std::size_t index, Clock::time_point now) {
  const auto it = replies_.find(id);
  if (it == replies_.end()) return nullptr;
  Reply& reply = it->second;
  if (index >= reply.taken.size() || reply.taken[index]) return nullptr;
  reply.taken[index] = true;
  reply.touched = now;
  const std::size_t size = g_bytes_get_size(reply.whole);
  // The part shares the reply's memory and holds its own reference to it, so the store can let go
  // of the whole below while parts are still being sent.
  GBytes* part = g_bytes_new_from_bytes(reply.whole, index * part_size_, part_length(size, index));
  if (--reply.left == 0) {
    g_bytes_unref(reply.whole);
    replies_.erase(it);
  }
  return part;
}

namespace {

std::string cannot_hold(std::size_t size) { return "cannot hold a request body of " + std::to_string(size) + " bytes"; }

}  // namespace

vnk::Expected<PartTicket, std::string> PartStore::open_upload(std::size_t size, Clock::time_point now) {
  // Written as a subtraction so that a huge size cannot overflow a sum. It cannot wrap either, as
  // announced_ stays within the limit: with 3 GiB of 4 announced, 1 GiB more is accepted and one
  // byte beyond that is refused.
  if (size > upload_limit_ - announced_) return vnk::fail(cannot_hold(size));
  Upload upload;
  upload.size = size;
  upload.chunks.resize(count(size));
  upload.parts.assign(count(size), Part::Missing);
  upload.left = count(size);
  upload.touched = now;
  std::string id = random_id();
  uploads_[id] = std::move(upload);
  announced_ += size;
  return PartTicket{std::move(id), size, part_size_, count(size)};
}

vnk::Expected<PartStore::Slot, std::string> PartStore::begin_upload_part(const std::string& id, std::size_t index,
                                                                         Clock::time_point now) {
  const auto it = uploads_.find(id);
  if (it == uploads_.end()) return vnk::fail(std::string("no such upload"));
  Upload& upload = it->second;
  // A part being read or already received is refused, so two requests cannot write into the same
  // buffer.
  if (index >= upload.parts.size() || upload.parts[index] != Part::Missing) {
    return vnk::fail(std::string("bad upload part"));
  }
  const std::size_t length = part_length(upload.size, index);
  try {
    upload.chunks[index] = std::make_shared<vnk_lib::Bytes>(length);
  } catch (const std::bad_alloc&) {
    return vnk::fail(cannot_hold(upload.size));
  }
  // Set only once the buffer exists: after a failed allocation the part is still Missing and can
  // be tried again.
  upload.parts[index] = Part::Reading;
  upload.touched = now;
  return Slot{upload.chunks[index], upload.chunks[index]->data(), length};
}

vnk::Expected<void, std::string> PartStore::end_upload_part(const std::string& id, std::size_t index,
                                                            std::optional<std::size_t> got, Clock::time_point now) {
  const auto it = uploads_.find(id);
  if (it == uploads_.end()) return vnk::fail(std::string("no such upload"));
  Upload& upload = it->second;
  if (index >= upload.parts.size() || upload.parts[index] != Part::Reading) {
    return vnk::fail(std::string("bad upload part"));
  }
  upload.touched = now;
  // An empty got compares unequal to any length, so a failed read takes this branch too. left is
  // untouched, as the part was not counted yet.
  if (got != part_length(upload.size, index)) {
    upload.parts[index] = Part::Missing;
    upload.chunks[index].reset();
    return vnk::fail(std::string("bad upload part"));
  }
  upload.parts[index] = Part::Received;
  --upload.left;
  return {};
}

vnk::Expected<void, std::string> PartStore::put_upload_part(const std::string& id, std::size_t index,
                                                            const vnk_lib::Bytes& bytes, Clock::time_point now) {
  auto slot = begin_upload_part(id, index, now);
  if (!slot) return vnk::fail(slot.error());
  const bool fits = bytes.size() == slot->length;
  if (fits && !bytes.empty()) std::memcpy(slot->at, bytes.data(), bytes.size());
  // A wrong size still has to end the part; otherwise it would stay in Reading and refuse another
  // try.
  return end_upload_part(id, index, fits ? std::optional(bytes.size()) : std::nullopt, now);
}

vnk::Expected<vnk_lib::Bytes, std::string> PartStore::take_upload(const std::string& id) {
  const auto it = uploads_.find(id);
  if (it == uploads_.end()) return vnk::fail(std::string("no such upload"));
  Upload upload = std::move(it->second);
  // Dropped before the check, so an incomplete upload is gone as well, and a part still being read
  // will end with "no such upload". Moving the upload out leaves its size, a plain number, in
  // place for drop_upload to subtract.
  drop_upload(it);
  if (upload.left != 0) return vnk::fail(std::string("the request body is incomplete"));
  // Every part arrived: nobody reads into them any more.
  vnk_lib::Bytes whole;
  try {
    whole.reserve(upload.size);
  } catch (const std::bad_alloc&) {
    return vnk::fail(cannot_hold(upload.size));
  }
  // Parts are joined by index, not by arrival, and freeing each after its copy keeps the body from
  // being held twice in full.
  for (auto& chunk : upload.chunks) {
    whole.insert(whole.end(), chunk->begin(), chunk->end());
    chunk.reset();
  }
  return whole;
}

std::size_t PartStore::held() const {
  std::size_t n = 0;
  for (const auto& [id, upload] : uploads_) {
    for (const auto& chunk : upload.chunks) n += chunk ? chunk->size() : 0;
  }
  return n;
}

std::map<std::string, PartStore::Upload>::iterator PartStore::drop_upload(std::map<std::string, Upload>::iterator it) {
  announced_ -= it->second.size;
  return uploads_.erase(it);
}

void PartStore::sweep(Clock::time_point now) {
  for (auto it = replies_.begin(); it != replies_.end();) {
    // Strictly longer: with an idle time of 60 seconds, an entry touched exactly 60 seconds ago
    // stays.
    if (now - it->second.touched > idle_) {
      g_bytes_unref(it->second.whole);
      it = replies_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = uploads_.begin(); it != uploads_.end();) {
    it = now - it->second.touched > idle_ ? drop_upload(it) : std::next(it);
  }
}

}  // namespace vnk_shell
