// Song bytes to stereo floats: FFmpeg reads the container from memory through
// a custom I/O context and decodes the first audio track it can.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

#include "ffmpeg_log.hpp"
#include "sample_convert.hpp"
#include "separate/audio.hpp"

namespace separate {
namespace {

constexpr int kReadBuffer = 64 * 1024;

// The bytes being read and the read position.
struct Source {
  std::vector<std::uint8_t> bytes;
  std::size_t pos = 0;
};

int read_packet(void* opaque, std::uint8_t* buf, int size) {
  auto* s = static_cast<Source*>(opaque);
  const std::size_t left = s->bytes.size() - std::min(s->pos, s->bytes.size());
  if (left == 0) return AVERROR_EOF;
  const std::size_t n = std::min(left, static_cast<std::size_t>(size));
  std::memcpy(buf, s->bytes.data() + s->pos, n);
  s->pos += n;
  return static_cast<int>(n);
}

std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
  auto* s = static_cast<Source*>(opaque);
  const auto size = static_cast<std::int64_t>(s->bytes.size());
  std::int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return size;
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = static_cast<std::int64_t>(s->pos);
      break;
    case SEEK_END:
      base = size;
      break;
    default:
      return AVERROR(EINVAL);
  }
  const std::int64_t to = base + offset;
  if (to < 0) return AVERROR(EINVAL);
  s->pos = static_cast<std::size_t>(to);
  return to;
}

std::string av_message(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct IoFree {
  void operator()(AVIOContext* io) const noexcept {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct FormatFree {
  void operator()(AVFormatContext* f) const noexcept { avformat_close_input(&f); }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const noexcept { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const noexcept { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const noexcept { av_frame_free(&f); }
};

// One decoding: the stream over the bytes, the track and its decoder.
class Decoding {
 public:
  explicit Decoding(std::vector<std::uint8_t> bytes) : source_{std::move(bytes)} {}

  vnk::Expected<Stereo, SeparateError> run();

 private:
  SeparateError error(int code) const { return {SeparateError::Kind::Decoder, av_message(code), log_.text()}; }
  bool open(int& code);
  void reserve(std::uint32_t rate);
  // Decodes what the decoder has ready; false on an error that ends decoding.
  bool drain(int& code);

  LogCapture log_;
  Source source_;
  // Declared in the order they must be released in reverse.
  std::unique_ptr<AVIOContext, IoFree> io_;
  std::unique_ptr<AVFormatContext, FormatFree> format_;
  std::unique_ptr<AVCodecContext, CodecFree> codec_;
  std::unique_ptr<AVFrame, FrameFree> frame_{av_frame_alloc()};
  int track_ = -1;
  Stereo out_;
};

bool Decoding::open(int& code) {
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kReadBuffer));
  if (buffer == nullptr) {
    code = AVERROR(ENOMEM);
    return false;
  }
  io_.reset(avio_alloc_context(buffer, kReadBuffer, 0, &source_, read_packet, nullptr, seek));
  if (!io_) {
    av_free(buffer);
    code = AVERROR(ENOMEM);
    return false;
  }
  AVFormatContext* format = avformat_alloc_context();
  if (format == nullptr) {
    code = AVERROR(ENOMEM);
    return false;
  }
  format->pb = io_.get();
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // No file name and no format: the container is probed from its content.
  code = avformat_open_input(&format, nullptr, nullptr, nullptr);
  if (code < 0) return false;  // avformat_open_input freed the context
  format_.reset(format);
  code = avformat_find_stream_info(format, nullptr);
  return code >= 0;
}

// Room for the frames the container announces, so that the channels are not
// copied again and again as they grow. Never more than 64 frames a byte of
// input: a file that claims hours it cannot hold reserves no more than that.
void Decoding::reserve(std::uint32_t rate) {
  const AVStream* stream = format_->streams[track_];
  std::int64_t frames = 0;
  if (stream->duration > 0) {
    frames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, static_cast<int>(rate)});
  } else if (format_->duration > 0) {
    frames = av_rescale(format_->duration, rate, AV_TIME_BASE);
  }
  if (frames <= 0) return;
  const auto announced = static_cast<std::size_t>(frames);
  const std::size_t wanted = std::min(announced + announced / 64 + 65536, source_.bytes.size() * 64);
  out_.left.reserve(wanted);
  out_.right.reserve(wanted);
}

bool Decoding::drain(int& code) {
  for (;;) {
    const int got = avcodec_receive_frame(codec_.get(), frame_.get());
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got == AVERROR_INVALIDDATA) continue;  // a damaged frame: skip it
    if (got < 0) {
      code = got;
      return false;
    }
    append_stereo(*frame_, out_);
    av_frame_unref(frame_.get());
  }
}

vnk::Expected<Stereo, SeparateError> Decoding::run() {
  if (!frame_) return vnk::fail(error(AVERROR(ENOMEM)));
  int code = 0;
  if (!open(code)) return vnk::fail(error(code));

  // The first track, in the container's order, that holds audio of a known codec.
  const AVCodecParameters* par = nullptr;
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    const AVCodecParameters* p = format_->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->codec_id != AV_CODEC_ID_NONE) {
      track_ = static_cast<int>(i);
      par = p;
      break;
    }
  }
  if (par == nullptr) return vnk::fail(SeparateError{SeparateError::Kind::NoAudioTrack, {}, {}});
  const std::uint32_t rate = source_rate(par->sample_rate);

  reserve(rate);

  const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
  if (decoder == nullptr) return vnk::fail(error(AVERROR_DECODER_NOT_FOUND));
  codec_.reset(avcodec_alloc_context3(decoder));
  if (!codec_) return vnk::fail(error(AVERROR(ENOMEM)));
  if ((code = avcodec_parameters_to_context(codec_.get(), par)) < 0) return vnk::fail(error(code));
  codec_->pkt_timebase = format_->streams[track_]->time_base;
  if ((code = avcodec_open2(codec_.get(), decoder, nullptr)) < 0) return vnk::fail(error(code));

  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  if (!packet) return vnk::fail(error(AVERROR(ENOMEM)));
  for (;;) {
    code = av_read_frame(format_.get(), packet.get());
    if (code == AVERROR_EOF) break;
    if (code < 0) return vnk::fail(error(code));
    if (packet->stream_index != track_) {
      av_packet_unref(packet.get());
      continue;
    }
    code = avcodec_send_packet(codec_.get(), packet.get());
    av_packet_unref(packet.get());
    if (code < 0 && code != AVERROR_INVALIDDATA && code != AVERROR(EAGAIN)) return vnk::fail(error(code));
    if (!drain(code)) return vnk::fail(error(code));
  }
  // Frames the decoder still holds.
  if (avcodec_send_packet(codec_.get(), nullptr) >= 0 && !drain(code)) return vnk::fail(error(code));

  // The file's bytes are no longer needed.
  format_.reset();
  io_.reset();
  source_.bytes = {};
  if (rate == kSampleRate) return std::move(out_);
  return resample_to_output(out_, rate);
}

}  // namespace

vnk::Expected<Stereo, SeparateError> decode(std::vector<std::uint8_t> bytes) {
  Decoding decoding(std::move(bytes));
  return decoding.run();
}

}  // namespace separate
