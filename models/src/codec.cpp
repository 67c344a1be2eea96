#include "vnk_models/codec.hpp"

#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "vnk/error.hpp"

namespace vnk_models {

void chacha20_xor(std::span<std::uint8_t> data, const Key& key, const Nonce& nonce) {
  if (data.size() > kMaxCipherBytes) {
    throw vnk::Panic("embedded model is too large for its cipher");
  }
  if (data.empty()) return;
  // libsodium takes at most 2^32 blocks per call, which the check above keeps.
  crypto_stream_chacha20_ietf_xor_ic(data.data(), data.data(), data.size(), nonce.data(), 0,
                                     key.data());
}

namespace {

// zlib counts in 32-bit units: feed and drain in slices no larger than this.
constexpr std::size_t kSlice = std::numeric_limits<uInt>::max();

}  // namespace

vnk::Expected<Bytes, std::string> inflate_raw(std::span<const std::uint8_t> stream) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return vnk::fail(std::string("out of memory"));

  Bytes out;
  // Model weights compress little: a first guess of twice the input saves most
  // regrowth; the buffer doubles when it runs out.
  out.resize(std::max<std::size_t>(stream.size() * 2, 4096));
  std::size_t in_pos = 0;
  std::size_t out_pos = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (out_pos == out.size()) out.resize(out.size() * 2);
    const std::size_t in_now = std::min(stream.size() - in_pos, kSlice);
    const std::size_t out_now = std::min(out.size() - out_pos, kSlice);
    z.next_in = const_cast<Bytef*>(stream.data() + in_pos);
    z.avail_in = static_cast<uInt>(in_now);
    z.next_out = out.data() + out_pos;
    z.avail_out = static_cast<uInt>(out_now);
    rc = inflate(&z, Z_NO_FLUSH);
    in_pos += in_now - z.avail_in;
    out_pos += out_now - z.avail_out;
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR) {
      inflateEnd(&z);
      return vnk::fail(std::string("corrupt deflate stream"));
    }
    const bool stalled = rc == Z_BUF_ERROR || (z.avail_out != 0 && rc == Z_OK);
    if (stalled && in_pos == stream.size()) {
      inflateEnd(&z);
      return vnk::fail(std::string("incomplete deflate stream"));
    }
  }
  inflateEnd(&z);
  out.resize(out_pos);
  out.shrink_to_fit();
  return out;
}

Bytes deflate_raw(std::span<const std::uint8_t> plain) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw vnk::Panic("deflate: out of memory");
  }
  Bytes out(deflateBound(&z, plain.size()));
  std::size_t in_pos = 0;
  std::size_t out_pos = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (out_pos == out.size()) out.resize(out.size() * 2);
    const std::size_t in_now = std::min(plain.size() - in_pos, kSlice);
    const std::size_t out_now = std::min(out.size() - out_pos, kSlice);
    z.next_in = const_cast<Bytef*>(plain.data() + in_pos);
    z.avail_in = static_cast<uInt>(in_now);
    z.next_out = out.data() + out_pos;
    z.avail_out = static_cast<uInt>(out_now);
    const bool last = in_pos + in_now == plain.size();
    rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    in_pos += in_now - z.avail_in;
    out_pos += out_now - z.avail_out;
    if (rc == Z_STREAM_ERROR) {
      deflateEnd(&z);
      throw vnk::Panic("deflate failed");
    }
  }
  deflateEnd(&z);
  out.resize(out_pos);
  return out;
}

}  // namespace vnk_models
