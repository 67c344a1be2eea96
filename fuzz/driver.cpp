// The fuzz driver: runs a target's seeds, then mutations of them, for a
// bounded number of iterations or seconds, whichever ends first. The same
// seed number gives the same inputs in the same order on every run.
//
//   vnk-fuzz-NAME [--iterations N] [--seconds T] [--seed S] [--max-size B] [SEED_FILE...]
//   vnk-fuzz-NAME --replay FILE...     runs the given inputs only
//   vnk-fuzz-NAME --write-seeds DIR    writes the built-in seeds (a libFuzzer corpus)
//
// When an input crashes or fails a check, it is written to
// "crash-NAME-ITERATION" in the working folder before the program ends.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "mutate.hpp"
#include "target.hpp"

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

using vnk_fuzz::Bytes;

// The input being run, for the crash handlers.
const Bytes* g_current = nullptr;
char g_crash_name[256] = "crash";

void write_current() {
  if (g_current == nullptr) return;
  const int fd = ::open(g_crash_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < g_current->size()) {
    const ssize_t n = ::write(fd, g_current->data() + done, g_current->size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  static const char note[] = "the failing input was written to the working folder\n";
  [[maybe_unused]] const ssize_t n = ::write(2, note, sizeof note - 1);
  g_current = nullptr;
}

void on_signal(int sig) {
  write_current();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void run(const Bytes& input, const char* name, std::uint64_t iteration) {
  std::snprintf(g_crash_name, sizeof g_crash_name, "crash-%s-%llu", name,
                static_cast<unsigned long long>(iteration));
  g_current = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  g_current = nullptr;
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(2);
  }
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

int usage(const char* self) {
  std::fprintf(stderr,
               "usage: %s [--iterations N] [--seconds T] [--seed S] [--max-size B] [SEED_FILE...]\n"
               "       %s --replay FILE...\n       %s --write-seeds DIR\n",
               self, self, self);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = std::filesystem::path(argv[0]).filename().string();
  std::uint64_t iterations = 1000;
  double seconds = 10;
  std::uint64_t seed = 1;
  std::size_t max_size = 1 << 20;
  bool replay = false;
  std::vector<Bytes> pool = vnk_fuzz::seeds();
  std::vector<Bytes> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--iterations" && has_value) iterations = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--seconds" && has_value) seconds = std::strtod(argv[++i], nullptr);
    else if (arg == "--seed" && has_value) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--max-size" && has_value) max_size = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--replay") replay = true;
    else if (arg == "--write-seeds" && has_value) {
      const std::filesystem::path dir = argv[++i];
      std::filesystem::create_directories(dir);
      for (std::size_t k = 0; k < pool.size(); ++k) {
        std::ofstream out(dir / ("seed-" + std::to_string(k)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(pool[k].data()), static_cast<std::streamsize>(pool[k].size()));
      }
      return 0;
    } else if (arg.starts_with("--")) return usage(argv[0]);
    else files.push_back(read_file(arg));
  }

  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, on_signal);
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(write_current);

  if (replay) {
    for (std::size_t k = 0; k < files.size(); ++k) run(files[k], name.c_str(), k);
    std::printf("%s: replayed %zu inputs\n", name.c_str(), files.size());
    return 0;
  }
  pool.insert(pool.end(), files.begin(), files.end());
  if (pool.empty()) pool.emplace_back();

  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  std::uint64_t done = 0;
  // Every seed as it is, then mutations.
  for (const Bytes& s : pool) run(s, name.c_str(), done++);
  vnk_fuzz::Random random(seed);
  while (done < iterations && elapsed() < seconds) {
    const Bytes& base = pool[random.below(pool.size())];
    const Bytes input = vnk_fuzz::mutate(base, pool, random, max_size);
    run(input, name.c_str(), done++);
  }
  std::printf("%s: %llu inputs (%zu seeds) in %.2f s, seed %llu\n", name.c_str(),
              static_cast<unsigned long long>(done), pool.size(), elapsed(), static_cast<unsigned long long>(seed));
  return 0;
}
