// Song bytes to stereo floats: FFmpeg reads the container from memory through
// a custom I/O context and decodes the first audio track it can.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "ffmpeg_log.hpp"
#include "output_rate.hpp"
#include "sample_convert.hpp"
#include "separate/audio.hpp"
#include "vnk/large_pages.hpp"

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

// What gapless trimming knows, in the track's time base.
struct Gapless {
  std::int64_t end = AV_NOPTS_VALUE;  // the declared end of the track, if any
  bool started = false;               // the first samples came out
  std::int64_t silent = 0;            // duration of the packets that gave nothing before them
  std::int64_t lead = 0;              // how far the first samples lag their due time
};

// One decoding: the stream over the bytes, the track and its decoder.
class Decoding {
 public:
  Decoding(std::vector<std::uint8_t> bytes, StereoSink& sink, std::uint64_t max_frames)
      : source_{std::move(bytes)}, sink_(sink), max_frames_(max_frames) {}

  vnk::Expected<std::uint64_t, SeparateError> run();

 private:
  SeparateError error(int code) const { return {SeparateError::Kind::Decoder, av_message(code), log_.text()}; }
  bool open(int& code);
  // The track's length at 44.1 kHz as its container states it, or -1; as
  // guessed from the bit rate too when `guessed` is true.
  std::int64_t announced_frames(bool guessed) const;
  void reserve(std::int64_t announced);
  void find_end();
  std::int64_t note_packet(AVPacket& packet);
  // Cuts a frame at the track's declared end; false when nothing is left.
  bool trim(AVFrame& frame);
  // Decodes what the decoder has ready; an error ends decoding.
  std::optional<SeparateError> drain();
  // Frames decoded so far, counted at 44.1 kHz.
  std::uint64_t output_frames() const { return decoded_ * kSampleRate / rate_; }
  // The frames of one decoded buffer, on to the sink (through the rate
  // conversion when there is one).
  void pass_on(const AVFrame& frame);

  LogCapture log_;
  Source source_;
  StereoSink& sink_;
  std::uint64_t max_frames_;
  // Declared in the order they must be released in reverse.
  std::unique_ptr<AVIOContext, IoFree> io_;
  std::unique_ptr<AVFormatContext, FormatFree> format_;
  std::unique_ptr<AVCodecContext, CodecFree> codec_;
  std::unique_ptr<AVFrame, FrameFree> frame_{av_frame_alloc()};
  int track_ = -1;
  std::uint32_t rate_ = kSampleRate;
  Gapless gapless_;
  std::optional<OutputRate> converter_;  // when the track is not at 44.1 kHz
  std::uint64_t decoded_ = 0;           // frames at the track's rate
  std::uint64_t given_ = 0;             // frames at 44.1 kHz, handed on
  Stereo piece_;                        // one buffer's frames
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

std::int64_t Decoding::announced_frames(bool guessed) const {
  if (!guessed && format_->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return -1;
  const AVStream* stream = format_->streams[track_];
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    return av_rescale_q(stream->duration, stream->time_base, AVRational{1, static_cast<int>(kSampleRate)});
  }
  if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
    return av_rescale(format_->duration, kSampleRate, AV_TIME_BASE);
  }
  return -1;
}

// The sink learns the length the container announces (or the one guessed
// from the bit rate), so that it can make room for it at once. Never more than 64 frames (at the track's rate) a byte
// of input: a file that claims hours it cannot hold gets no more than that.
void Decoding::reserve(std::int64_t announced) {
  if (announced <= 0) return;
  const auto frames = static_cast<std::uint64_t>(announced);
  const std::uint64_t most = static_cast<std::uint64_t>(source_.bytes.size()) * 64 * kSampleRate / rate_;
  sink_.expect(std::min(frames, most));
}

// MP4 and QuickTime state a track's exact length in its edit list; FFmpeg
// removes the encoder delay from the front but decodes the last packet whole,
// padding included. The track ends at its start plus its length.
void Decoding::find_end() {
  const AVStream* stream = format_->streams[track_];
  const std::string_view name = format_->iformat->name;
  if (name.substr(0, 4) != "mov," || stream->duration == AV_NOPTS_VALUE || stream->duration <= 0) return;
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  gapless_.end = start + stream->duration;
}

// The Vorbis decoder gives nothing for its first packet, although the Ogg
// timestamps count frames for it; the padding FFmpeg removes from the end,
// worked out from those timestamps, is then that much too long. So the
// packets that gave no samples before the first ones came out are counted
// (those that declare their own skip aside), and the end's discard is
// shortened by as much as the first samples lag their stated time because
// of them. Returns the packet's silent duration, should it give nothing.
std::int64_t Decoding::note_packet(AVPacket& packet) {
  std::size_t size = 0;
  std::uint8_t* skip = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
  if (!gapless_.started) return skip == nullptr ? std::max<std::int64_t>(packet.duration, 0) : 0;
  if (skip == nullptr || size < 8 || gapless_.lead <= 0) return 0;
  const std::uint32_t discard = AV_RL32(skip + 4);
  const std::int64_t lead = av_rescale_q(gapless_.lead, format_->streams[track_]->time_base,
                                         AVRational{1, static_cast<int>(rate_)});
  AV_WL32(skip + 4, static_cast<std::uint32_t>(std::max<std::int64_t>(0, discard - lead)));
  return 0;
}

bool Decoding::trim(AVFrame& frame) {
  const AVStream* stream = format_->streams[track_];
  if (!gapless_.started) {
    gapless_.started = true;
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    if (frame.pts != AV_NOPTS_VALUE && frame.pts > start) gapless_.lead = std::min(gapless_.silent, frame.pts - start);
  }
  if (gapless_.end == AV_NOPTS_VALUE || frame.pts == AV_NOPTS_VALUE) return frame.nb_samples > 0;
  const std::int64_t left = av_rescale_q(gapless_.end - frame.pts, stream->time_base,
                                         AVRational{1, static_cast<int>(rate_)});
  frame.nb_samples = static_cast<int>(std::clamp<std::int64_t>(left, 0, frame.nb_samples));
  return frame.nb_samples > 0;
}

std::optional<SeparateError> Decoding::drain() {
  for (;;) {
    const int got = avcodec_receive_frame(codec_.get(), frame_.get());
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return std::nullopt;
    if (got == AVERROR_INVALIDDATA) continue;  // a damaged frame: skip it
    if (got < 0) return error(got);
    if (trim(*frame_)) {
      decoded_ += static_cast<std::uint64_t>(frame_->nb_samples);
      if (output_frames() > max_frames_) return SeparateError::too_long(output_frames(), max_frames_);
      pass_on(*frame_);
    }
    av_frame_unref(frame_.get());
  }
}

void Decoding::pass_on(const AVFrame& frame) {
  piece_.left.clear();
  piece_.right.clear();
  append_stereo(frame, piece_);
  if (piece_.left.empty()) return;
  if (converter_) {
    converter_->push(piece_.left, piece_.right, sink_);
  } else {
    sink_.take(piece_.left, piece_.right);
    given_ += piece_.left.size();
  }
}

vnk::Expected<std::uint64_t, SeparateError> Decoding::run() {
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
  rate_ = source_rate(par->sample_rate);

  const std::int64_t announced = announced_frames(false);
  if (announced > 0 && static_cast<std::uint64_t>(announced) > max_frames_) {
    return vnk::fail(SeparateError::too_long(static_cast<std::uint64_t>(announced), max_frames_));
  }
  reserve(std::min(announced_frames(true), static_cast<std::int64_t>(max_frames_)));
  find_end();

  const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
  if (decoder == nullptr) return vnk::fail(error(AVERROR_DECODER_NOT_FOUND));
  codec_.reset(avcodec_alloc_context3(decoder));
  if (!codec_) return vnk::fail(error(AVERROR(ENOMEM)));
  if ((code = avcodec_parameters_to_context(codec_.get(), par)) < 0) return vnk::fail(error(code));
  codec_->pkt_timebase = format_->streams[track_]->time_base;
  if ((code = avcodec_open2(codec_.get(), decoder, nullptr)) < 0) return vnk::fail(error(code));
  if (rate_ != kSampleRate) {
    auto converter = OutputRate::make(rate_);
    if (!converter) return vnk::fail(std::move(converter).error());
    converter_.emplace(std::move(*converter));
  }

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
    const std::int64_t silent = note_packet(*packet);
    code = avcodec_send_packet(codec_.get(), packet.get());
    av_packet_unref(packet.get());
    if (code < 0 && code != AVERROR_INVALIDDATA && code != AVERROR(EAGAIN)) return vnk::fail(error(code));
    if (auto failed = drain()) return vnk::fail(std::move(*failed));
    if (!gapless_.started && code >= 0) gapless_.silent += silent;
  }
  // Frames the decoder still holds.
  if (avcodec_send_packet(codec_.get(), nullptr) >= 0) {
    if (auto failed = drain()) return vnk::fail(std::move(*failed));
  }

  // The file's bytes are no longer needed.
  format_.reset();
  io_.reset();
  source_.bytes = {};
  if (!converter_) return given_;
  converter_->finish(sink_);
  return output_frames();
}

}  // namespace

vnk::Expected<std::uint64_t, SeparateError> decode_to(std::vector<std::uint8_t> bytes, StereoSink& sink,
                                                      std::uint64_t max_frames) {
  Decoding decoding(std::move(bytes), sink, max_frames);
  return decoding.run();
}

vnk::Expected<Stereo, SeparateError> decode(std::vector<std::uint8_t> bytes, std::uint64_t max_frames) {
  StereoCollector collector;
  auto decoded = decode_to(std::move(bytes), collector, max_frames);
  if (!decoded) return vnk::fail(std::move(decoded).error());
  return std::move(collector.song);
}

void StereoCollector::expect(std::uint64_t frames) {
  const auto room = static_cast<std::size_t>(frames + frames / 64 + 65536);
  for (auto* channel : {&song.left, &song.right}) {
    channel->reserve(room);
    vnk::prefer_large_pages(channel->data(), room * sizeof(float));
  }
}

void StereoCollector::take(std::span<const float> left, std::span<const float> right) {
  song.left.insert(song.left.end(), left.begin(), left.end());
  song.right.insert(song.right.end(), right.begin(), right.end());
}

}  // namespace separate
