// The host without a window: a command's round trip through the dispatcher,
// the executor and the blocking pool; the installed-font catalogue cold and
// warm; the codecs every raw-body command runs.
// The window's own figures (start-up to first paint, round trips and 32 MiB
// bodies through WebKitGTK) come from bench/host_window_bench.sh.
#include <benchmark/benchmark.h>

#include <future>

#include "vnk_lib/commands.hpp"
#include "vnk_lib/fonts.hpp"
#include "vnk_lib/ipc.hpp"

namespace {

using namespace vnk_lib;

class NullHost : public Host {
 public:
  void emit(const std::string&, const std::string&) override {}
  void raise_main_window() override {}
  std::optional<std::string> downloads_dir() override { return std::nullopt; }
};

void BM_CommandRoundTrip(benchmark::State& state) {
  Engine engine;
  engine.fonts.set(std::make_shared<const FontCatalogue>(FontCatalogue{{{"Bench Sans"}, 400, false, "/x", 0}}));
  NullHost host;
  Dispatcher d(engine, host, Executor::shared());
  for (auto _ : state) {
    std::promise<Reply> p;
    auto f = p.get_future();
    d.dispatch(Request{"font_faces", Json{{"family", "Bench Sans"}}, {}}, [&p](Reply r) { p.set_value(std::move(r)); });
    benchmark::DoNotOptimize(f.get());
  }
}
BENCHMARK(BM_CommandRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_SystemFontsCold(benchmark::State& state) {
  for (auto _ : state) {
    Engine engine;
    benchmark::DoNotOptimize(system_fonts(fonts(engine)));
  }
}
BENCHMARK(BM_SystemFontsCold)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SystemFontsWarm(benchmark::State& state) {
  Engine engine;
  fonts(engine);
  for (auto _ : state) benchmark::DoNotOptimize(system_fonts(fonts(engine)));
}
BENCHMARK(BM_SystemFontsWarm)->Unit(benchmark::kMicrosecond);

void BM_ReadSamples32MiB(benchmark::State& state) {
  const Bytes body(32u << 20, 0x3f);
  for (auto _ : state) benchmark::DoNotOptimize(read_samples(body));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_ReadSamples32MiB)->Unit(benchmark::kMillisecond);

void BM_DecodeUriKhmer(benchmark::State& state) {
  std::string value;
  for (int i = 0; i < 2000; ++i) value += "%E1%9E%80%E1%9E%B6%20";
  for (auto _ : state) benchmark::DoNotOptimize(decode_uri(value));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(value.size()));
}
BENCHMARK(BM_DecodeUriKhmer);

}  // namespace
