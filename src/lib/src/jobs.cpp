/*
 * Runs the alignment, romanization and separation jobs on models that are built on first use and
 * kept in the Engine. g2p and romanizer store into set-once fields, while the aligner and
 * separator sit in locked slots that a job holds until it returns, so jobs of one kind take turns.
 * A failed build stores nothing, so the next job tries again. separate_job decodes, checks the
 * length, separates, encodes and packs both stems, reporting progress on the way.
 */
#include "vnk_lib/jobs.hpp"

#include "vnk/float_text.hpp"

namespace vnk_lib {

std::string SeparateProgress::json() const {
  Json out = Json::object();
  out["stage"] = stage;
  out["progress"] = vnk::shortest_double(progress);
  return dump(out);
}

vnk::Expected<void, vnk::Error> fits_stem_pair(std::uint64_t frames) {
  if (frames <= kMaxStemFrames) return {};
  return vnk::fail(vnk::Error(separate::SeparateError::too_long(frames, kMaxStemFrames).text()));
}

Bytes stem_pair(const Bytes& a, const Bytes& b) {
  Bytes out;
  out.reserve(4 + a.size() + b.size());
  const auto n = static_cast<std::uint32_t>(a.size());
  // Little-endian length of a, which tells a reader where b starts: {1, 2} and {3} give 2 0 0 0 1
  // 2 3.
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
  out.insert(out.end(), a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

vnk::Expected<std::shared_ptr<const G2pModel>, vnk::Error> g2p(Engine& engine) {
  if (const auto* stored = engine.g2p_model.get()) return *stored;
  auto built = engine.backends.build_g2p();
  if (!built) return vnk::fail(std::move(built).error());
  // Two first callers may both build; set hands back the stored model, so they end up sharing one.
  return engine.g2p_model.set(std::move(*built));
}

// The pointer is borrowed: the Engine keeps the romanizer.
vnk::Expected<Romanizer*, vnk::Error> romanizer(Engine& engine) {
  if (const auto* stored = engine.romanizer.get()) return stored->get();
  auto built = engine.backends.build_romanizer(engine);
  if (!built) return vnk::fail(std::move(built).error());
  return engine.romanizer.set(std::move(*built)).get();
}

vnk::Expected<std::vector<Word>, vnk::Error> align_job(Engine& engine, const std::vector<float>& samples,
                                                       const std::string& transcript) {
  auto slot = engine.aligner.lock();
  if (!*slot) {
    auto built = engine.backends.build_aligner(engine);
    if (!built) return vnk::fail(std::move(built).error());
    *slot = std::move(*built);
  }
  return (*slot)->align(samples, transcript);
}

vnk::Expected<std::vector<std::string>, vnk::Error> romanize_job(Engine& engine,
                                                                 const std::vector<std::string>& words) {
  auto r = romanizer(engine);
  if (!r) return vnk::fail(std::move(r).error());
  std::vector<std::string> out;
  out.reserve(words.size());
  for (const auto& w : words) out.push_back((*r)->word(w));
  return out;
}

vnk::Expected<Bytes, vnk::Error> separate_job(Engine& engine, Host& host, Bytes song) {
  auto emit = [&](const char* stage, float progress) {
    try {
      host.emit("separate-progress", SeparateProgress{stage, progress}.json());
    } catch (...) {
      // A failed emission is ignored.
    }
  };
  // Counted before waiting for the lock, so a separation still queued is already known to have
  // begun.
  engine.cancel.begin();
  auto slot = engine.separator.lock();
  // From here on a cancel request stops this separation.
  std::atomic<bool> cancelled{false};
  // Registered once the lock is held, so a cancel sent while this job was still waiting does not
  // reach it. Declared after the flag, it also goes out of scope before the flag does.
  const SeparationCancel::Running running(engine.cancel, cancelled);
  if (!*slot) {
    emit("model", 0);
    auto built = engine.backends.build_separator();
    if (!built) return vnk::fail(std::move(built).error());
    *slot = std::move(*built);
  }
  emit("decode", 0);
  auto decoded = engine.backends.decode(std::move(song));
  if (!decoded) return vnk::fail(std::move(decoded).error());
  // Checked before separating, so a song that is too long is refused before the long work.
  if (auto fits = fits_stem_pair(decoded->frames()); !fits) return vnk::fail(fits.error());
  // The decoded song's buffers become the vocals.
  auto stems = (*slot)->separate(std::move(*decoded), cancelled, [&](float f) { emit("separate", f); });
  if (!stems) return vnk::fail(std::move(stems).error());
  emit("encode", 1);
  // Each stem is let go once encoded: no more than one stem and the two files
  // are held at a time.
  Bytes a = engine.backends.encode_wav(stems->instrumental);
  stems->instrumental = StereoAudio{};
  Bytes b = engine.backends.encode_wav(stems->vocals);
  stems->vocals = StereoAudio{};
  return stem_pair(a, b);
}

Json words_json(const std::vector<Word>& words) {
  Json out = Json::array();
  for (const auto& w : words) {
    Json o = Json::object();
    o["text"] = w.text;
    o["start"] = w.start;
    o["end"] = w.end;
    out.push_back(std::move(o));
  }
  return out;
}

}  // namespace vnk_lib
