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

PartStore::PartStore(std::size_t part_size, Clock::duration idle) : part_size_(std::max<std::size_t>(part_size, 1)), idle_(idle) {}

PartStore::~PartStore() {
  for (auto& [id, reply] : replies_) g_bytes_unref(reply.whole);
}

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
  GBytes* part = g_bytes_new_from_bytes(reply.whole, index * part_size_, part_length(size, index));
  if (--reply.left == 0) {
    g_bytes_unref(reply.whole);
    replies_.erase(it);
  }
  return part;
}

vnk::Expected<PartTicket, std::string> PartStore::open_upload(std::size_t size, Clock::time_point now) {
  Upload upload;
  try {
    upload.bytes = std::make_shared<vnk_lib::Bytes>(size);
  } catch (const std::exception&) {
    return vnk::fail("cannot hold a request body of " + std::to_string(size) + " bytes");
  }
  upload.parts.assign(count(size), Part::Missing);
  upload.left = count(size);
  upload.touched = now;
  std::string id = random_id();
  uploads_[id] = std::move(upload);
  return PartTicket{std::move(id), size, part_size_, count(size)};
}

vnk::Expected<PartStore::Slot, std::string> PartStore::begin_upload_part(const std::string& id, std::size_t index,
                                                                         Clock::time_point now) {
  const auto it = uploads_.find(id);
  if (it == uploads_.end()) return vnk::fail(std::string("no such upload"));
  Upload& upload = it->second;
  if (index >= upload.parts.size() || upload.parts[index] != Part::Missing) {
    return vnk::fail(std::string("bad upload part"));
  }
  upload.parts[index] = Part::Reading;
  upload.touched = now;
  return Slot{upload.bytes, upload.bytes->data() + index * part_size_, part_length(upload.bytes->size(), index)};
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
  if (got != part_length(upload.bytes->size(), index)) {
    upload.parts[index] = Part::Missing;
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
  return end_upload_part(id, index, fits ? std::optional(bytes.size()) : std::nullopt, now);
}

vnk::Expected<vnk_lib::Bytes, std::string> PartStore::take_upload(const std::string& id) {
  const auto it = uploads_.find(id);
  if (it == uploads_.end()) return vnk::fail(std::string("no such upload"));
  Upload upload = std::move(it->second);
  uploads_.erase(it);
  if (upload.left != 0) return vnk::fail(std::string("the request body is incomplete"));
  // Every part arrived: nobody reads into the buffer any more.
  return std::move(*upload.bytes);
}

void PartStore::sweep(Clock::time_point now) {
  for (auto it = replies_.begin(); it != replies_.end();) {
    if (now - it->second.touched > idle_) {
      g_bytes_unref(it->second.whole);
      it = replies_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(uploads_, [&](const auto& entry) { return now - entry.second.touched > idle_; });
}

}  // namespace vnk_shell
