#pragma once
// Large bodies travel in parts, several requests at once: WebKit's cost per
// request grows faster than its size. A raw reply above the part size is kept
// here under an unguessable id until the page has fetched every part once (or
// nobody asked for a part for a while); a large request body is sent in parts
// here, part by part as they arrive, then joined for the command that names
// it. All open uploads together may announce at most kUploadLimit bytes.
#include <glib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vnk/expected.hpp"
#include "vnk_lib/ipc.hpp"

namespace vnk_shell {

struct PartTicket {
  std::string id;
  std::size_t size = 0;
  std::size_t part_size = 0;
  std::size_t parts = 0;
};

class PartStore {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kPartSize = 2 << 20;
  // What all open uploads together may announce: 4 GiB.
  static constexpr std::size_t kUploadLimit = std::size_t{4} << 30;

  explicit PartStore(std::size_t part_size = kPartSize, Clock::duration idle = std::chrono::seconds(60),
                     std::size_t upload_limit = kUploadLimit);
  ~PartStore();
  PartStore(const PartStore&) = delete;
  PartStore& operator=(const PartStore&) = delete;

  std::size_t part_size() const { return part_size_; }
  // Replies of at most one part go whole.
  bool splits(std::size_t size) const { return size > part_size_; }

  // Keeps a reply (takes a reference) and names it.
  PartTicket hold_reply(GBytes* whole, Clock::time_point now);
  // Part `index` of a held reply, once (a new reference); nullptr for an
  // unknown id, an index out of range or a part already taken. The reply is
  // dropped once every part was taken.
  GBytes* take_reply_part(const std::string& id, std::size_t index, Clock::time_point now);

  // A request body of `size` bytes, sent in parts. Nothing is allocated yet;
  // refused ("cannot hold a request body of {size} bytes") when the open
  // uploads would announce more than the limit together.
  vnk::Expected<PartTicket, std::string> open_upload(std::size_t size, Clock::time_point now);
  // A fresh buffer for part `index`; the part is then being read until
  // end_upload_part. The buffer stays alive while the caller holds it, even
  // if the upload is dropped meanwhile.
  struct Slot {
    std::shared_ptr<vnk_lib::Bytes> buffer;
    std::uint8_t* at = nullptr;
    std::size_t length = 0;
  };
  vnk::Expected<Slot, std::string> begin_upload_part(const std::string& id, std::size_t index, Clock::time_point now);
  // The part was read: `got` bytes (none: the read failed). It counts only
  // with the part's exact length; otherwise it may be sent again.
  vnk::Expected<void, std::string> end_upload_part(const std::string& id, std::size_t index,
                                                   std::optional<std::size_t> got, Clock::time_point now);
  // Both steps, from bytes in hand.
  vnk::Expected<void, std::string> put_upload_part(const std::string& id, std::size_t index,
                                                   const vnk_lib::Bytes& bytes, Clock::time_point now);
  // The whole body once every part arrived, joined (each part's buffer freed
  // as it is copied); the upload is dropped either way.
  vnk::Expected<vnk_lib::Bytes, std::string> take_upload(const std::string& id);

  // Drops what nobody touched for longer than the idle time.
  void sweep(Clock::time_point now);
  bool empty() const { return replies_.empty() && uploads_.empty(); }
  // Bytes the open uploads announced, and bytes of parts they hold.
  std::size_t announced() const { return announced_; }
  std::size_t held() const;

 private:
  struct Reply {
    GBytes* whole;
    std::vector<bool> taken;
    std::size_t left;
    Clock::time_point touched;
  };
  enum class Part { Missing, Reading, Received };
  struct Upload {
    std::size_t size;
    std::vector<std::shared_ptr<vnk_lib::Bytes>> chunks;  // one per part, from its first byte
    std::vector<Part> parts;
    std::size_t left;
    Clock::time_point touched;
  };
  std::size_t part_length(std::size_t size, std::size_t index) const;
  std::size_t count(std::size_t size) const { return (size + part_size_ - 1) / part_size_; }

  std::map<std::string, Upload>::iterator drop_upload(std::map<std::string, Upload>::iterator it);

  std::size_t part_size_;
  Clock::duration idle_;
  std::size_t upload_limit_;
  std::size_t announced_ = 0;
  std::map<std::string, Reply> replies_;
  std::map<std::string, Upload> uploads_;
};

// 128 random bits from the system's generator, as 32 lowercase hex digits.
std::string random_id();

}  // namespace vnk_shell
