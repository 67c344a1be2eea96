/*
 * Supplies a Backends table whose functions load the engines library only when one is first
 * called. module_backends gives its entries one shared Module, which opens the library, lets its
 * exported function fill a real table, and keeps that table for later calls. Load failures reach
 * the caller through the result of each call, except in encode_wav, which throws.
 */
#include "vnk_lib/engines_module.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "vnk/error.hpp"

namespace vnk_lib {

namespace {

using Fill = void (*)(Backends*);

// The module, loaded once; a failed load is tried again on the next call.
class Module {
 public:
  explicit Module(std::string path) : path_(std::move(path)) {}

  // The mutex is held through the whole load, so simultaneous first callers load once. The
  // returned pointer stays valid as long as the Module, because real_ is not replaced once set.
  vnk::Expected<const Backends*, vnk::Error> get() {
    std::lock_guard lock(mutex_);
    if (real_) return real_.get();
    // Never closed: the real builders' code lives in it.
    void* handle = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return vnk::fail(failure(dlerror()));
    // dlsym checks no types, so Fill must match the signature of the exported function.
    auto fill = reinterpret_cast<Fill>(dlsym(handle, "vnk_lib_real_backends"));
    if (fill == nullptr) return vnk::fail(failure(dlerror()));
    auto real = std::make_unique<Backends>();
    fill(real.get());
    // Stored only after fill has returned; if it throws, real_ stays null and the next call starts
    // again.
    real_ = std::move(real);
    return real_.get();
  }

 private:
  vnk::Error failure(const char* why) const {
    return vnk::Error("cannot load the engines from " + path_, vnk::Error(why ? why : "unknown error"));
  }

  std::string path_;
  std::mutex mutex_;
  std::unique_ptr<const Backends> real_;
};

// One backend of the module, loaded on its first call; a failed load is
// that call's error.
template <class T, class... Args>
std::function<vnk::Expected<T, vnk::Error>(Args...)> forwarded(
    std::shared_ptr<Module> module, std::function<vnk::Expected<T, vnk::Error>(Args...)> Backends::*backend) {
  // Each closure shares ownership of the Module, so the loaded table outlives the path and table
  // that module_backends built.
  return [module = std::move(module), backend](Args... args) -> vnk::Expected<T, vnk::Error> {
    auto real = module->get();
    if (!real) return vnk::fail(real.error());
    return ((**real).*backend)(std::forward<Args>(args)...);
  };
}

}  // namespace

Backends module_backends(std::string path) {
  auto module = std::make_shared<Module>(std::move(path));
  Backends b;
  b.build_aligner = forwarded(module, &Backends::build_aligner);
  b.build_g2p = forwarded(module, &Backends::build_g2p);
  b.build_romanizer = forwarded(module, &Backends::build_romanizer);
  b.build_separator = forwarded(module, &Backends::build_separator);
  b.decode = forwarded(module, &Backends::decode);
  // This signature has no error result, so a failed load is thrown as a Panic.
  b.encode_wav = [module](const StereoAudio& audio) {
    auto real = module->get();
    if (!real) throw vnk::Panic(real.error().chain());
    return (*real)->encode_wav(audio);
  };
  return b;
}

std::string engines_module_path() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const fs::path dir = ec ? fs::current_path(ec) : exe.parent_path();
  const fs::path beside = dir / kEnginesModule;
  const fs::path installed = dir / ".." / "lib" / "vornaki" / kEnginesModule;
  // The copy beside the program wins. For a program in /usr/bin the other candidate is under
  // /usr/lib/vornaki; if neither exists, the path beside it is returned and appears in the load
  // error.
  if (!fs::exists(beside, ec) && fs::exists(installed, ec)) return installed.lexically_normal().string();
  return beside.string();
}

}  // namespace vnk_lib
