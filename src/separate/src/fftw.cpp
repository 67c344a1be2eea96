#include "fftw.hpp"

#include <mutex>

namespace separate::fftw {
namespace {

std::mutex& planner() {
  static std::mutex m;
  return m;
}

fftwf_complex* as_fftw(Complex* p) noexcept { return reinterpret_cast<fftwf_complex*>(p); }

}  // namespace

void PlanFree::operator()(fftwf_plan_s* p) const noexcept {
  std::lock_guard lock(planner());
  fftwf_destroy_plan(p);
}

// Plans are made on scratch buffers of the right size and alignment and then
// run on the caller's buffers (fftwf_execute_dft_*), which come from Buffer
// and so share that alignment.
Forward::Forward(std::size_t n) : n_(n) {
  Reals in(n);
  Bins out(n / 2 + 1);
  std::lock_guard lock(planner());
  plan_.reset(fftwf_plan_dft_r2c_1d(static_cast<int>(n), in.data(), as_fftw(out.data()), FFTW_ESTIMATE));
}

void Forward::operator()(float* in, Complex* out) const noexcept {
  fftwf_execute_dft_r2c(plan_.get(), in, as_fftw(out));
}

Inverse::Inverse(std::size_t n) : n_(n) {
  Bins in(n / 2 + 1);
  Reals out(n);
  std::lock_guard lock(planner());
  plan_.reset(fftwf_plan_dft_c2r_1d(static_cast<int>(n), as_fftw(in.data()), out.data(), FFTW_ESTIMATE));
}

void Inverse::operator()(Complex* in, float* out) const noexcept {
  fftwf_execute_dft_c2r(plan_.get(), as_fftw(in), out);
}

}  // namespace separate::fftw
