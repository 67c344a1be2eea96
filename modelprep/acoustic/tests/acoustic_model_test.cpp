// The embedded acoustic model keeps the aligner's interface: one row of 34
// label scores per 320 samples, for any length, in one chunk or several.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "vnk_models/models.hpp"
#include "zelto/model.hpp"

namespace {

zelto::model::AcousticModel& model() {
  static auto m = [] {
    auto made = zelto::model::AcousticModel::from_memory(vnk_models::acoustic(), 2);
    if (!made) throw std::runtime_error(made.error().as_error().chain());
    return std::move(*made);
  }();
  return m;
}

std::vector<float> voice_like(std::size_t n) {
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / 16000.0;
    out[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 180 * t) * std::sin(std::numbers::pi * 2 * t));
  }
  return out;
}

TEST(EmbeddedAcousticModel, OneRowOf34PerTwentyMilliseconds) {
  struct Case {
    std::size_t samples;
    std::size_t rows;
  };
  // 30 s is one chunk; 31 s is two, the second keeping rows 150 to 200 of its
  // 4-second window.
  for (const Case c : {Case{320, 1}, Case{639, 1}, Case{16000, 50}, Case{16319, 50}, Case{480000, 1500},
                       Case{496000, 1550}}) {
    auto m = model().emissions(voice_like(c.samples));
    ASSERT_TRUE(m) << m.error().text();
    EXPECT_EQ(m->rows, c.rows) << c.samples << " samples";
    EXPECT_EQ(m->cols, 34u);
    double sum = 0;
    for (float v : m->row(0)) sum += std::exp(static_cast<double>(v));
    EXPECT_NEAR(sum, 1.0, 1e-4);
  }
}

}  // namespace
