#include "separate/resampler.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "fftw.hpp"

namespace separate {
namespace {

// Units above this many frames would cost hundreds of megabytes: such rate
// pairs (1 Hz, or a huge rate prime to the output) are refused, and so are
// rates above it. Every rate from 1,000 Hz to 4,194,304 Hz is converted to
// 44.1 kHz.
constexpr std::size_t kMaxUnit = std::size_t{1} << 22;

// Blackman-Harris window, squared, over n points (periodic).
double window_at(std::size_t i, std::size_t n) {
  const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
  const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) -
                   0.01168 * std::cos(3.0 * x);
  return w * w;
}

double sinc(double x) {
  if (x == 0.0) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

}  // namespace

struct FftResampler::State {
  std::size_t block;
  std::size_t fft_in;   // input frames per unit
  std::size_t fft_out;  // output frames per unit
  fftw::Forward forward;  // 2 · fft_in
  fftw::Inverse inverse;  // 2 · fft_out
  fftw::Bins filter;      // fft_in + 1 bins: the low-pass filter, with the 1 / (2 · fft_in) scale
  fftw::Reals in_buf;     // 2 · fft_in
  fftw::Bins in_bins;     // fft_in + 1
  fftw::Bins out_bins;    // fft_out + 1
  fftw::Reals out_buf;    // 2 · fft_out
  std::vector<std::vector<float>> pending;  // input not yet a whole unit, per channel
  std::vector<std::vector<float>> overlap;  // fft_out tail per channel

  void make_filter();
  void unit(const float* in, std::vector<float>& tail, std::vector<float>& out);
};

// A windowed-sinc low-pass of fft_in taps centred on fft_in / 2, cut off just
// below the lower of the two Nyquist frequencies, normalised to unit gain.
void FftResampler::State::make_filter() {
  const double n = static_cast<double>(fft_in);
  double cutoff = std::pow(0.4, 16.0 / n);
  if (fft_in > fft_out) cutoff *= static_cast<double>(fft_out) / n;
  std::vector<double> taps(fft_in);
  double sum = 0.0;
  for (std::size_t i = 0; i < fft_in; ++i) {
    taps[i] = window_at(i, fft_in) * sinc((static_cast<double>(i) - n / 2.0) * cutoff);
    sum += taps[i];
  }
  fftw::Reals t(2 * fft_in);
  for (std::size_t i = 0; i < fft_in; ++i) t[i] = static_cast<float>(taps[i] / sum / (2.0 * n));
  forward(t.data(), filter.data());
}

// One unit: zero-padded to twice its length, filtered, resized to 2 · fft_out
// bins and back; the first half plus the previous tail is output, the second
// half the next tail.
void FftResampler::State::unit(const float* in, std::vector<float>& tail, std::vector<float>& out) {
  std::copy(in, in + fft_in, in_buf.data());
  std::fill(in_buf.data() + fft_in, in_buf.data() + 2 * fft_in, 0.0f);
  forward(in_buf.data(), in_bins.data());
  const std::size_t kept = std::min(fft_in, fft_out);
  for (std::size_t k = 0; k < kept; ++k) out_bins[k] = in_bins[k] * filter[k];
  std::fill(out_bins.data() + kept, out_bins.data() + fft_out + 1, fftw::Complex{});
  inverse(out_bins.data(), out_buf.data());
  for (std::size_t i = 0; i < fft_out; ++i) tail[i] += out_buf[i];
  out.insert(out.end(), tail.begin(), tail.end());
  std::copy(out_buf.data() + fft_out, out_buf.data() + 2 * fft_out, tail.begin());
}

vnk::Expected<FftResampler, std::string> FftResampler::make(std::size_t rate_in, std::size_t rate_out,
                                                            std::size_t block, std::size_t sub_chunks,
                                                            std::size_t channels) {
  if (rate_in == 0 || rate_out == 0) {
    return vnk::fail("sample rates must be above 0 (input " + std::to_string(rate_in) +
                     " Hz, output " + std::to_string(rate_out) + " Hz)");
  }
  if (rate_in > kMaxUnit || rate_out > kMaxUnit) {
    return vnk::fail("unsupported rate conversion: " + std::to_string(rate_in) + " Hz to " +
                     std::to_string(rate_out) + " Hz");
  }
  if (block == 0 || sub_chunks == 0 || channels == 0) {
    return vnk::fail(std::string("resampler block, sub-chunks and channels must be above 0"));
  }
  const std::size_t gcd = std::gcd(rate_in, rate_out);
  const std::size_t min_in = rate_in / gcd;
  const std::size_t min_out = rate_out / gcd;
  const std::size_t wanted = std::max<std::size_t>(block / sub_chunks, 1);
  const std::size_t units = (wanted + min_in - 1) / min_in;
  if (min_in > kMaxUnit || min_out > kMaxUnit || units * std::max(min_in, min_out) > kMaxUnit) {
    return vnk::fail("unsupported rate conversion: " + std::to_string(rate_in) + " Hz to " +
                     std::to_string(rate_out) + " Hz");
  }
  auto s = std::make_unique<State>();
  s->block = block;
  s->fft_in = units * min_in;
  s->fft_out = units * min_out;
  s->forward = fftw::Forward(2 * s->fft_in);
  s->inverse = fftw::Inverse(2 * s->fft_out);
  if (!s->forward.ok() || !s->inverse.ok()) return vnk::fail(std::string("FFTW could not plan the resampler"));
  s->filter = fftw::Bins(s->fft_in + 1);
  s->in_buf = fftw::Reals(2 * s->fft_in);
  s->in_bins = fftw::Bins(s->fft_in + 1);
  s->out_bins = fftw::Bins(s->fft_out + 1);
  s->out_buf = fftw::Reals(2 * s->fft_out);
  s->pending.assign(channels, {});
  s->overlap.assign(channels, std::vector<float>(s->fft_out, 0.0f));
  s->make_filter();
  return FftResampler(std::move(s));
}

void FftResampler::process(std::span<const std::span<const float>> in,
                           std::vector<std::vector<float>>& out) {
  State& s = *state_;
  if (out.size() < s.pending.size()) out.resize(s.pending.size());
  for (std::size_t c = 0; c < s.pending.size(); ++c) {
    std::vector<float>& pending = s.pending[c];
    pending.insert(pending.end(), in[c].begin(), in[c].begin() + static_cast<std::ptrdiff_t>(s.block));
    std::size_t at = 0;
    for (; at + s.fft_in <= pending.size(); at += s.fft_in) s.unit(pending.data() + at, s.overlap[c], out[c]);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

std::size_t FftResampler::output_delay() const noexcept { return state_->fft_out / 2; }
std::size_t FftResampler::block() const noexcept { return state_->block; }
std::size_t FftResampler::fft_in() const noexcept { return state_->fft_in; }
std::size_t FftResampler::fft_out() const noexcept { return state_->fft_out; }

FftResampler::FftResampler(std::unique_ptr<State> state) : state_(std::move(state)) {}
FftResampler::FftResampler(FftResampler&&) noexcept = default;
FftResampler& FftResampler::operator=(FftResampler&&) noexcept = default;
FftResampler::~FftResampler() = default;

}  // namespace separate
