#include "vnk_models/codec.hpp"

#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "vnk/error.hpp"

namespace vnk_models {

void chacha20_xor(std::span<std::uint8_t> data, const Key& key, const Nonce& nonce,
                  std::uint32_t first_block) {
  if (data.size() > kMaxCipherBytes - std::uint64_t{first_block} * 64) {
    throw vnk::Panic("embedded model is too large for its cipher");
  }
  if (data.empty()) return;
  crypto_stream_chacha20_ietf_xor_ic(data.data(), data.data(), data.size(), nonce.data(),
                                     first_block, key.data());
}

namespace {

// zlib counts in 32-bit units: feed and drain in slices no larger than this.
constexpr std::size_t kSlice = std::numeric_limits<uInt>::max();
// Input is read a piece at a time: small enough to stay in cache.
constexpr std::size_t kPiece = 256 * 1024;

}  // namespace

vnk::Expected<Bytes, std::string> inflate_raw(const Source& next, std::size_t size_hint) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return vnk::fail(std::string("out of memory"));

  Bytes in(kPiece);
  Bytes out;
  out.reserve(std::max<std::size_t>(size_hint, 4096));
  std::size_t out_pos = 0;
  bool source_done = false;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (z.avail_in == 0 && !source_done) {
      const std::size_t got = next(in);
      source_done = got == 0;
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(got);
    }
    // Grow the output a piece at a time, so the bytes are still in cache when
    // the inflater writes them; capacity doubles when the guess was short.
    if (out_pos == out.size()) {
      if (out.size() == out.capacity()) out.reserve(out.capacity() * 2);
      out.resize(std::min(out.size() + kPiece, out.capacity()));
    }
    const std::size_t out_now = std::min(out.size() - out_pos, kSlice);
    z.next_out = out.data() + out_pos;
    z.avail_out = static_cast<uInt>(out_now);
    rc = inflate(&z, Z_NO_FLUSH);
    out_pos += out_now - z.avail_out;
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR) {
      inflateEnd(&z);
      return vnk::fail(std::string("corrupt deflate stream"));
    }
    // Out of input, with room left for output, and still no end of stream.
    if (rc != Z_STREAM_END && source_done && z.avail_in == 0 && z.avail_out != 0) {
      inflateEnd(&z);
      return vnk::fail(std::string("incomplete deflate stream"));
    }
  }
  inflateEnd(&z);
  out.resize(out_pos);
  // Give back a large slack only: a copy of the whole model costs more than
  // the memory, which the caller frees soon after building from it.
  if (out.capacity() - out.size() > out.size() / 4) out.shrink_to_fit();
  return out;
}

vnk::Expected<Bytes, std::string> inflate_raw(std::span<const std::uint8_t> stream) {
  std::size_t pos = 0;
  auto next = [&](std::span<std::uint8_t> buffer) {
    const std::size_t n = std::min(buffer.size(), stream.size() - pos);
    std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(pos), n, buffer.begin());
    pos += n;
    return n;
  };
  return inflate_raw(next, stream.size() + stream.size() / 8);
}

namespace {

// Share of its size a slice must save at a quick compression level to be
// worth compressing; network weights rarely do, and stored blocks inflate at
// the speed of a copy.
constexpr double kWorthCompressing = 0.10;
constexpr std::size_t kProbe = 1 << 20;

bool worth_compressing(std::span<const std::uint8_t> slice) {
  uLongf size = compressBound(slice.size());
  Bytes scratch(size);
  if (compress2(scratch.data(), &size, slice.data(), slice.size(), 1) != Z_OK) return true;
  return static_cast<double>(size) < (1.0 - kWorthCompressing) * static_cast<double>(slice.size());
}

}  // namespace

Bytes deflate_raw(std::span<const std::uint8_t> plain) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw vnk::Panic("deflate: out of memory");
  }
  Bytes out(deflateBound(&z, plain.size()) + 1024);
  std::size_t in_pos = 0;
  std::size_t out_pos = 0;
  int level = Z_BEST_COMPRESSION;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (out.size() - out_pos < 1024) out.resize(out.size() * 2);
    const std::size_t in_now = std::min(plain.size() - in_pos, kProbe);
    // Each slice is stored or compressed, whichever pays.
    const int want = in_now == 0 || worth_compressing(plain.subspan(in_pos, in_now))
                         ? Z_BEST_COMPRESSION
                         : 0;
    if (want != level && in_now > 0) {
      z.next_out = out.data() + out_pos;
      z.avail_out = static_cast<uInt>(std::min(out.size() - out_pos, kSlice));
      const uInt before = z.avail_out;
      if (deflateParams(&z, want, Z_DEFAULT_STRATEGY) == Z_OK) level = want;
      out_pos += before - z.avail_out;
      continue;
    }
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
