#pragma once
// Engine: the one shared native state. Created empty at start-up and kept for
// the whole process; every command job gets a reference to it. Its model
// slots go from empty to built once, on the first job that needs them:
//   aligner, separator  behind a mutex held for the whole job;
//   g2p_model, romanizer once-cells built outside any lock (first stored wins);
//   fonts               a once-cell built inside its guard (others wait);
//   cancel              stops the separation running when it is asked;
//   opened              the queue of opened documents.
// The subsystems behind the slots are reached through the small interfaces
// below; `backends` builds them (tests put their own builders in).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "separate/audio.hpp"
#include "vnk/error.hpp"
#include "vnk/expected.hpp"
#include "vnk/locked.hpp"

namespace vnk_lib {

// A value behind a mutex: lock() hands out access for as long as the guard
// lives. A job that throws while holding it unlocks it on the way out.
template <class T>
using Mutex = vnk::Locked<T>;

// Set at most once. get() is lock-free once set; set() keeps the first value
// stored and discards later ones.
template <class T>
class OnceCell {
 public:
  const T* get() const { return ptr_.load(std::memory_order_acquire); }
  // Stores value unless one is there; returns the stored one.
  const T& set(T value) {
    std::lock_guard lock(mutex_);
    if (!stored_) {
      stored_ = std::make_unique<T>(std::move(value));
      ptr_.store(stored_.get(), std::memory_order_release);
    }
    return *stored_;
  }
  // Builds inside the guard: concurrent first callers wait for one build. A
  // build that throws stores nothing.
  template <class F>
  const T& get_or_init(F build) {
    if (const T* v = get()) return *v;
    std::lock_guard lock(init_mutex_);
    if (const T* v = get()) return *v;
    return set(build());
  }

 private:
  std::mutex mutex_;
  std::mutex init_mutex_;
  std::unique_ptr<T> stored_;
  std::atomic<const T*> ptr_{nullptr};
};

// One timed lyric word as the page receives it.
struct Word {
  std::string text;
  double start = 0;
  double end = 0;
};

// The shared grapheme-to-phoneme model, opaque here.
class G2pModel {
 public:
  virtual ~G2pModel() = default;
};

class Aligner {
 public:
  virtual ~Aligner() = default;
  // Timed words in audio order, or the pipeline's error.
  virtual vnk::Expected<std::vector<Word>, vnk::Error> align(std::span<const float> samples,
                                                             const std::string& transcript) = 0;
};

class Romanizer {
 public:
  virtual ~Romanizer() = default;
  virtual std::string word(const std::string& text) = 0;
};

// Stereo 44.1 kHz samples, two channels of equal length.
using StereoAudio = separate::Stereo;

struct SeparatedStems {
  StereoAudio instrumental;
  StereoAudio vocals;
};

class Separator {
 public:
  virtual ~Separator() = default;
  // Reads `cancel` at the start of each segment; calls progress(k/K) after
  // each of the K segments. The song's buffers may be reused for the stems.
  virtual vnk::Expected<SeparatedStems, vnk::Error> separate(
      StereoAudio song, const std::atomic<bool>& cancel,
      const std::function<void(float)>& progress) = 0;
};

class Engine;

// How the slots get built. The defaults reach the real subsystems.
struct Backends {
  std::function<vnk::Expected<std::unique_ptr<Aligner>, vnk::Error>(Engine&)> build_aligner;
  std::function<vnk::Expected<std::shared_ptr<const G2pModel>, vnk::Error>()> build_g2p;
  std::function<vnk::Expected<std::unique_ptr<Romanizer>, vnk::Error>(Engine&)> build_romanizer;
  std::function<vnk::Expected<std::unique_ptr<Separator>, vnk::Error>()> build_separator;
  std::function<vnk::Expected<StereoAudio, vnk::Error>(std::vector<std::uint8_t>)> decode;
  std::function<std::vector<std::uint8_t>(const StereoAudio&)> encode_wav;

  static Backends real();
};

// Cancel requests for separations. Each separation has its own flag and
// marks it as the running one while it holds the separator; a request sets
// the flag of the separation running at that moment, if any, and no other:
// a separation that starts later is not affected, and one starting cannot
// clear a request made to the one before it.
class SeparationCancel {
 public:
  // Stops the running separation at the start of its next segment.
  void request() {
    std::lock_guard lock(mutex_);
    if (running_ != nullptr) running_->store(true);
  }
  // Counts a separation that has begun (it may still wait for the separator).
  void begin() { begun_.fetch_add(1); }
  // Separations begun so far.
  std::uint64_t begun() const { return begun_.load(); }

  // While alive, requests reach `flag`.
  class Running {
   public:
    Running(SeparationCancel& owner, std::atomic<bool>& flag) : owner_(owner), flag_(flag) {
      std::lock_guard lock(owner_.mutex_);
      owner_.running_ = &flag_;
    }
    ~Running() {
      std::lock_guard lock(owner_.mutex_);
      if (owner_.running_ == &flag_) owner_.running_ = nullptr;
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    SeparationCancel& owner_;
    std::atomic<bool>& flag_;
  };

 private:
  std::mutex mutex_;
  std::atomic<bool>* running_ = nullptr;
  std::atomic<std::uint64_t> begun_{0};
};

struct FontFace;
using FontCatalogue = std::vector<FontFace>;

class Engine {
 public:
  explicit Engine(Backends b = Backends::real()) : backends(std::move(b)) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Mutex<std::unique_ptr<Aligner>> aligner;
  OnceCell<std::shared_ptr<const G2pModel>> g2p_model;
  OnceCell<std::unique_ptr<Romanizer>> romanizer;
  Mutex<std::unique_ptr<Separator>> separator;
  OnceCell<std::shared_ptr<const FontCatalogue>> fonts;
  SeparationCancel cancel;
  Mutex<std::vector<std::string>> opened;

  Backends backends;
};

// What the jobs need of the running application: events to the page, the
// main window, the user's folders. The shell provides it; tests fake it.
class Host {
 public:
  virtual ~Host() = default;
  // Sends one event with its JSON payload text to every listener of the page.
  virtual void emit(const std::string& event, const std::string& payload_json) = 0;
  // Unminimizes window "main" and gives it the focus.
  virtual void raise_main_window() = 0;
  // The user's Downloads folder, when the platform knows one.
  virtual std::optional<std::string> downloads_dir() = 0;
};

}  // namespace vnk_lib
