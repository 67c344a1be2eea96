#pragma once
// The three heavy jobs (align, romanize, separate) and the two loaders that
// build shared models into the Engine on first use. Each job runs on the
// blocking pool with the Engine; a build that fails stores nothing, so the
// next job of that kind builds again.
#include <cstdint>
#include <string>
#include <vector>

#include "vnk/error.hpp"
#include "vnk/expected.hpp"
#include "vnk_lib/engine.hpp"
#include "vnk_lib/ipc.hpp"

namespace vnk_lib {

// Payload of the "separate-progress" event.
struct SeparateProgress {
  std::string stage;  // "model", "decode", "separate", "encode"
  float progress = 0;
  std::string json() const;
};

// The most frames a StemPair can carry: 44 + 4 * frames must fit 32 bits.
inline constexpr std::uint64_t kMaxStemFrames = separate::kMaxFrames;

// Refuses a song whose stems a StemPair cannot carry.
vnk::Expected<void, vnk::Error> fits_stem_pair(std::uint64_t frames);

// u32 LE length of a, then a, then b.
Bytes stem_pair(const Bytes& a, const Bytes& b);

// The shared grapheme-to-phoneme model, built on first use (outside any lock;
// the first stored wins).
vnk::Expected<std::shared_ptr<const G2pModel>, vnk::Error> g2p(Engine& engine);
// The romanizer kept in the Engine, built on first use like g2p.
vnk::Expected<Romanizer*, vnk::Error> romanizer(Engine& engine);

vnk::Expected<std::vector<Word>, vnk::Error> align_job(Engine& engine, const std::vector<float>& samples,
                                                       const std::string& transcript);
vnk::Expected<std::vector<std::string>, vnk::Error> romanize_job(Engine& engine,
                                                                 const std::vector<std::string>& words);
vnk::Expected<Bytes, vnk::Error> separate_job(Engine& engine, Host& host, Bytes song);

Json words_json(const std::vector<Word>& words);

}  // namespace vnk_lib
