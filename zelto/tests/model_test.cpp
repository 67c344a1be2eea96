/*
 * Runs an acoustic model over generated audio and checks which output rows are kept when long
 * input is split into overlapping chunks. Small fixture networks make the result predictable: one
 * carries the sample time through to its output, one gives equal scores and one has the wrong
 * number of channels. Audio is counted at 16000 samples per second and a row stands for 20 ms, or
 * 320 samples. Failures come back as a ModelError whose kind and text are compared.
 */
#include "zelto/model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using zelto::model::AcousticModel;
using zelto::model::ModelError;

std::vector<std::uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(ZELTO_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

AcousticModel load(const std::string& name) {
  auto model = AcousticModel::from_memory(fixture(name), 1);
  if (!model) throw std::runtime_error(model.error().text());
  return std::move(model).value();
}

// Samples whose value is their own time in seconds: with the frames34 network,
// each row's column 0 minus column 1 is the time of the frame it came from.
std::vector<float> clock(std::size_t n) {
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<float>(i) / 16000.0f;
  return x;
}

// Log-softmax subtracts one common amount from each column of a row, so the difference of two
// columns still holds the network's raw value.
double frame_time(const zelto::Matrix& m, std::size_t row) { return m.at(row, 0) - m.at(row, 1); }

// Every row must come from the frame at its own position: row r at r * 20 ms.
void expect_rows_in_order(const zelto::Matrix& m) {
  for (std::size_t r = 0; r < m.rows; ++r) {
    // Neighbouring rows are 0.02 apart, so a tolerance of 0.001 catches a shift of one row. ASSERT
    // returns from this helper only; the calling test goes on.
    ASSERT_NEAR(frame_time(m, r), 0.02 * static_cast<double>(r), 1e-3) << "row " << r;
  }
}

TEST(AcousticModel, KeepsTheRightRowsOfEachChunk) {
  AcousticModel model = load("frames34.onnx");
  // The second window starts at 27 s. For 31 s of audio it holds 4 s, or 200 rows; its first 150
  // repeat rows 1350 to 1499, which leaves 50 new ones and 1550 in total.
  struct Case {
    const char* what;
    std::size_t samples;
    std::size_t rows;
  } cases[] = {
      {"10 s: one chunk, every frame", 160000, 500},
      {"exactly 30 s: one chunk", 480000, 1500},
      {"31 s: the second chunk adds rows 150 to 199 of its window", 496000, 1550},
      {"30.01 s: a second window of 3 s or less adds nothing", 480160, 1500},
      {"under one frame", 100, 0},
  };
  for (const auto& c : cases) {
    auto m = model.emissions(clock(c.samples));
    ASSERT_TRUE(m) << c.what << ": " << m.error().text();
    EXPECT_EQ(m->rows, c.rows) << c.what;
    EXPECT_EQ(m->cols, 34u);
    expect_rows_in_order(*m);
  }
}

TEST(AcousticModel, LongAudioStitchesSeamlessly) {
  AcousticModel model = load("frames34.onnx");
  auto m = model.emissions(clock(16000 * 95));  // four chunks
  ASSERT_TRUE(m);
  EXPECT_EQ(m->rows, 95u * 50);
  expect_rows_in_order(*m);
}

TEST(AcousticModel, RowsAreLogProbabilities) {
  AcousticModel model = load("frames34.onnx");
  auto m = model.emissions(clock(16000 * 5));
  ASSERT_TRUE(m);
  for (std::size_t r = 0; r < m->rows; ++r) {
    float sum = 0;
    for (float v : m->row(r)) sum += std::exp(v);
    ASSERT_NEAR(sum, 1.0f, 1e-5f) << r;
  }
}

TEST(AcousticModel, EqualScoresBecomeLogOneThirtyFourth) {
  AcousticModel model = load("equal34.onnx");
  auto m = model.emissions(std::vector<float>(3200, 0.5f));
  ASSERT_TRUE(m);
  ASSERT_EQ(m->rows, 10u);
  for (float v : m->data) EXPECT_FLOAT_EQ(v, std::log(1.0f / 34.0f));
}

TEST(AcousticModel, Errors) {
  AcousticModel model = load("frames34.onnx");
  auto empty = model.emissions({});
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().kind, ModelError::Kind::Empty);
  EXPECT_EQ(empty.error().text(), "no audio");

  AcousticModel wide = load("channels35.onnx");
  auto wrong = wide.emissions(std::vector<float>(32000, 0.0f));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().text(), "model produced 35 channels, expected 34");
  // The wrong width has no underlying cause, unlike the runtime failure in the next test, whose
  // message becomes the cause.
  EXPECT_EQ(wrong.error().as_error().cause(), nullptr);

  // The session stays usable after a failed call.
  EXPECT_TRUE(model.emissions(std::vector<float>(640, 0.0f)));
}

TEST(AcousticModel, DamagedBytesAreAnOnnxRuntimeError) {
  std::vector<std::uint8_t> bytes = fixture("frames34.onnx");
  bytes.resize(bytes.size() / 3);
  auto model = AcousticModel::from_memory(bytes, 2);
  ASSERT_FALSE(model);
  const ModelError& e = model.error();
  EXPECT_EQ(e.kind, ModelError::Kind::Ort);
  EXPECT_EQ(e.text(), "onnxruntime: " + e.ort_message);
  EXPECT_FALSE(e.ort_message.empty());
  const vnk::Error chain = e.as_error();
  ASSERT_NE(chain.cause(), nullptr);
  EXPECT_EQ(chain.cause()->text(), e.ort_message);
}

TEST(LogSoftmax, SubtractsTheMaximumFirst) {
  // exp(1000) overflows a float to infinity, and dividing by it would give NaN. With the maximum
  // taken off first the scores are 0, 0 and minus infinity, so the exponentials sum to 2 and the
  // last entry stays minus infinity.
  std::vector<float> row{1000.0f, 1000.0f, -std::numeric_limits<float>::infinity()};
  zelto::model::log_softmax(row);
  EXPECT_FLOAT_EQ(row[0], std::log(0.5f));
  EXPECT_FLOAT_EQ(row[1], std::log(0.5f));
  EXPECT_EQ(row[2], -std::numeric_limits<float>::infinity());
}

}  // namespace
