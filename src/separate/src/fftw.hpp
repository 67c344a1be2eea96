#pragma once
// Thin RAII over FFTW3f: aligned buffers and real transform plans. Planning is
// not thread-safe in FFTW, so every plan is made under one process-wide mutex;
// executing a plan is safe from any thread.
#include <fftw3.h>

#include <complex>
#include <cstddef>
#include <memory>
#include <new>
#include <span>

namespace separate::fftw {

template <class T>
struct Free {
  void operator()(T* p) const noexcept { fftwf_free(p); }
};

// A SIMD-aligned buffer of n values, zeroed.
template <class T>
class Buffer {
 public:
  Buffer() = default;
  explicit Buffer(std::size_t n);
  T* data() const noexcept { return data_.get(); }
  std::size_t size() const noexcept { return size_; }
  std::span<T> span() const noexcept { return {data_.get(), size_}; }
  T& operator[](std::size_t i) const noexcept { return data_.get()[i]; }

 private:
  std::unique_ptr<T, Free<T>> data_;
  std::size_t size_ = 0;
};

using Complex = std::complex<float>;
using Reals = Buffer<float>;
using Bins = Buffer<Complex>;

struct PlanFree {
  void operator()(fftwf_plan_s* p) const noexcept;
};
using PlanPtr = std::unique_ptr<fftwf_plan_s, PlanFree>;

// Real-to-complex transform of length n: n reals to n / 2 + 1 bins, unnormalised.
class Forward {
 public:
  Forward() = default;
  // Null when FFTW cannot plan it (then ok() is false).
  explicit Forward(std::size_t n);
  bool ok() const noexcept { return plan_ != nullptr; }
  std::size_t size() const noexcept { return n_; }
  // in: n reals (may be overwritten), out: n / 2 + 1 bins; both from Buffer.
  void operator()(float* in, Complex* out) const noexcept;

 private:
  PlanPtr plan_;
  std::size_t n_ = 0;
};

// Complex-to-real transform of length n: n / 2 + 1 bins to n reals,
// unnormalised; the imaginary parts of bin 0 and bin n / 2 are ignored.
class Inverse {
 public:
  Inverse() = default;
  explicit Inverse(std::size_t n);
  bool ok() const noexcept { return plan_ != nullptr; }
  std::size_t size() const noexcept { return n_; }
  // in: n / 2 + 1 bins (overwritten), out: n reals; both from Buffer.
  void operator()(Complex* in, float* out) const noexcept;

 private:
  PlanPtr plan_;
  std::size_t n_ = 0;
};

template <class T>
Buffer<T>::Buffer(std::size_t n)
    : data_(static_cast<T*>(fftwf_malloc(sizeof(T) * (n == 0 ? 1 : n)))), size_(n) {
  if (!data_) throw std::bad_alloc();
  for (std::size_t i = 0; i < n; ++i) data_.get()[i] = T{};
}

}  // namespace separate::fftw
