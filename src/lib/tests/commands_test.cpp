// The eleven commands through the dispatcher, with fake subsystems behind the
// Engine: every check and text, the replies, and how jobs share the Engine.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "test_host.hpp"
#include "vnk_lib/documents.hpp"
#include "vnk_lib/files.hpp"
#include "vnk_lib/fonts.hpp"
#include "vnk_lib/jobs.hpp"

namespace vnk_lib {
namespace {

using namespace std::chrono_literals;
using testing::call;
using testing::json_request;
using testing::raw_request;
namespace fs = std::filesystem;

// What the fakes saw and how they should behave.
struct Fakes {
  // Atomic because jobs run on other threads than the test that reads them. The build counters
  // show whether a model was reused or built again.
  std::atomic<int> aligner_builds{0}, g2p_builds{0}, romanizer_builds{0}, separator_builds{0};
  // aligning is the number of align calls inside the fake right now, and most_aligning the highest
  // value it reached.
  std::atomic<int> aligning{0}, most_aligning{0};
  std::atomic<bool> fail_aligner_build{false}, throw_aligner_build{false}, throw_separator_build{false};
  std::atomic<std::size_t> last_samples{0};
  // Written under the mutex; the tests read it after the reply has arrived.
  std::string last_transcript;
  std::mutex mutex;
  std::shared_future<void> decode_gate;  // when valid, decode waits for it
  // A promise can be set once, so a test that decodes again has to install a new one first,
  // through reset_decoding.
  std::promise<void> decoding;            // set when decode starts
  std::atomic<bool> separating{false};
  // Set when an alignment runs while the test has marked a separation as in progress.
  std::atomic<bool> overlapped{false};
};

// Empty because the tests look at how often a model is built and which one is shared, not at what
// it does.
struct FakeG2p : G2pModel {};

struct FakeAligner : Aligner {
  Fakes& f;
  explicit FakeAligner(Fakes& fakes) : f(fakes) {}
  vnk::Expected<std::vector<Word>, vnk::Error> align(std::span<const float> samples,
                                                     const std::string& transcript) override {
    const int now = ++f.aligning;
    int seen = f.most_aligning.load();
    // Raises the maximum to now without losing a larger value from another thread: a failed
    // exchange reloads seen, and the loop ends once seen is at least now.
    while (now > seen && !f.most_aligning.compare_exchange_weak(seen, now)) {}
    if (f.separating) f.overlapped = true;
    // Keeps the call open long enough for a second, wrongly unlocked alignment to enter and push
    // most_aligning to 2.
    std::this_thread::sleep_for(20ms);
    --f.aligning;
    f.last_samples = samples.size();
    {
      std::lock_guard lock(f.mutex);
      f.last_transcript = transcript;
    }
    // The transcript "!!" is the agreed trigger for an error from a working aligner, as opposed to
    // a failed build.
    if (transcript == "!!") {
      return vnk::fail(vnk::Error("the transcript has no pronounceable words"));
    }
    return std::vector<Word>{{transcript, 0.0, 1.5}, {"b", 1.5, 2.25}};
  }
};

// The prefix shows in a reply that the word went through the romanizer, and in which order.
struct FakeRomanizer : Romanizer {
  std::string word(const std::string& text) override { return "r:" + text; }
};

// K = ceil(frames / 4) segments; reads the flag at the start of each.
struct FakeSeparator : Separator {
  Fakes& f;
  explicit FakeSeparator(Fakes& fakes) : f(fakes) {}
  vnk::Expected<SeparatedStems, vnk::Error> separate(StereoAudio song, const std::atomic<bool>& cancel,
                                                     const std::function<void(float)>& progress) override {
    // 8 frames give (8 + 3) / 4 = 2 segments and progress 0.5 then 1. An empty song gives 0
    // segments, so the flag is never read and no progress is reported.
    const std::size_t k_total = (song.frames() + 3) / 4;
    for (std::size_t k = 0; k < k_total; ++k) {
      // Read before the progress call, so a cancel that arrives during decoding leaves no
      // "separate" event behind.
      if (cancel.load()) return vnk::fail(vnk::Error("Separation cancelled"));
      progress(static_cast<float>(k + 1) / static_cast<float>(k_total));
    }
    // Both stems are copies of the song, which keeps their frame count and makes the reply size
    // predictable.
    return SeparatedStems{song, song};
  }
};

// The lambdas that use f hold it by reference, so the Fakes must outlive the Engine built from the
// result. Failures are chosen through the flags at call time, which lets one test switch them off
// and retry.
Backends fake_backends(Fakes& f) {
  Backends b;
  b.build_g2p = [&f]() -> vnk::Expected<std::shared_ptr<const G2pModel>, vnk::Error> {
    ++f.g2p_builds;
    return std::shared_ptr<const G2pModel>(std::make_shared<FakeG2p>());
  };
  b.build_aligner = [&f](Engine& e) -> vnk::Expected<std::unique_ptr<Aligner>, vnk::Error> {
    ++f.aligner_builds;
    // Thrown rather than returned, to stand for a job that stops halfway instead of one that
    // reports an error.
    if (f.throw_aligner_build) throw vnk::Panic("embedded model is corrupt");
    if (f.fail_aligner_build) {
      return vnk::fail(vnk::Error("cannot build the acoustic model", vnk::Error("bad protobuf")));
    }
    // Asks the Engine for the model as the jobs do, so g2p_builds shows whether the aligner and
    // the romanizer share one.
    auto model = g2p(e);
    if (!model) return vnk::fail(model.error());
    return std::unique_ptr<Aligner>(std::make_unique<FakeAligner>(f));
  };
  b.build_romanizer = [&f](Engine& e) -> vnk::Expected<std::unique_ptr<Romanizer>, vnk::Error> {
    ++f.romanizer_builds;
    auto model = g2p(e);
    if (!model) return vnk::fail(model.error());
    return std::unique_ptr<Romanizer>(std::make_unique<FakeRomanizer>());
  };
  b.build_separator = [&f]() -> vnk::Expected<std::unique_ptr<Separator>, vnk::Error> {
    ++f.separator_builds;
    if (f.throw_separator_build) throw vnk::Panic("embedded model is corrupt");
    return std::unique_ptr<Separator>(std::make_unique<FakeSeparator>(f));
  };
  // One stereo frame per input byte; "bad" does not decode.
  b.decode = [&f](Bytes bytes) -> vnk::Expected<StereoAudio, vnk::Error> {
    // Signals before waiting at the gate: once a test sees the signal, the job holds the separator
    // lock and its cancel flag is registered.
    f.decoding.set_value();
    if (f.decode_gate.valid()) f.decode_gate.wait();
    if (std::string(bytes.begin(), bytes.end()).starts_with("bad")) {
      return vnk::fail(vnk::Error("cannot decode the song", vnk::Error("Invalid data found when processing input")));
    }
    return StereoAudio{std::vector<float>(bytes.size(), 0.0f), std::vector<float>(bytes.size(), 0.0f)};
  };
  // Header size plus 4 bytes per frame, all zero: the tests check sizes here, not sound.
  b.encode_wav = [](const StereoAudio& a) { return Bytes(44 + 4 * a.frames(), 0); };
  return b;
}

// Sends requests through a real Dispatcher to the fakes. The member order matters: the Engine
// refers to fakes, and the Dispatcher to the three members before it, so each is built after what
// it uses and destroyed before it.
class Commands : public ::testing::Test {
 protected:
  Fakes fakes;
  Engine engine{fake_backends(fakes)};
  testing::RecordingHost host;
  // Two, because some tests need a separation held open while another job makes progress.
  Executor executor{2};
  Dispatcher dispatcher{engine, host, executor};

  // An unhandled command fails the test and still yields a reject reply, so the helpers below have
  // a Reply to inspect.
  Reply send(Request r) {
    auto reply = call(dispatcher, std::move(r));
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(Reply::reject("unhandled"));
  }
  std::string rejection(Request r) {
    Reply reply = send(std::move(r));
    EXPECT_EQ(reply.kind, Reply::Kind::Reject) << reply.text;
    return reply.text;
  }
  std::string json(Request r) {
    Reply reply = send(std::move(r));
    EXPECT_EQ(reply.kind, Reply::Kind::Value) << reply.text;
    return reply.text;
  }
  // Call it while no decode is about to signal, since it replaces the promise that decode sets.
  void reset_decoding() { fakes.decoding = std::promise<void>(); }
};

Bytes text_bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST_F(Commands, UnknownNamesAreLeftToTheShell) {
  EXPECT_FALSE(call(dispatcher, json_request("nope")).has_value());
  // Command names are matched with their case, unlike header names.
  EXPECT_FALSE(call(dispatcher, json_request("Align")).has_value());
  EXPECT_EQ(not_found_text("nope"), "Command nope not found");
  EXPECT_EQ(kCommands.size(), 11u);
}

TEST_F(Commands, AlignChecksInOrder) {
  EXPECT_EQ(rejection(json_request("align")), "expected a binary body");
  EXPECT_EQ(rejection(raw_request("align", Bytes(8))), "missing transcript");
  // A raw non-ASCII byte or a line break makes visible_header return nothing, so the text is the
  // same as for a header that is not there.
  EXPECT_EQ(rejection(raw_request("align", Bytes(8), {{"x-text", "caf\xC3\xA9"}})), "missing transcript");
  EXPECT_EQ(rejection(raw_request("align", Bytes(8), {{"x-text", "a\nb"}})), "missing transcript");
  // The checks come before the job, so a bad request does not cost a model build.
  EXPECT_EQ(fakes.aligner_builds, 0);
}

TEST_F(Commands, AlignPassesSamplesAndTheDecodedTranscript) {
  // "X-Text" finds the header in spite of its case. The 10 body bytes hold two whole floats, and
  // the two left over are dropped.
  EXPECT_EQ(json(raw_request("align", Bytes(10), {{"X-Text", "%E1%9E%80"}})),
            "[{\"text\":\"\u1780\",\"start\":0.0,\"end\":1.5},{\"text\":\"b\",\"start\":1.5,\"end\":2.25}]");
  EXPECT_EQ(fakes.last_samples, 2u);
  // Three bytes are less than one float, so the aligner gets no samples. The plus is kept, and %2B
  // becomes a plus too.
  json(raw_request("align", Bytes(3), {{"x-text", "a+b%2Bc"}}));
  EXPECT_EQ(fakes.last_samples, 0u);
  EXPECT_EQ(fakes.last_transcript, "a+b+c");
  EXPECT_EQ(fakes.aligner_builds, 1);
  EXPECT_EQ(fakes.g2p_builds, 1);
}

TEST_F(Commands, AlignFailuresKeepOrEmptyTheSlot) {
  fakes.fail_aligner_build = true;
  // The reply joins the error and its cause with a colon.
  EXPECT_EQ(rejection(raw_request("align", Bytes(4), {{"x-text", "a"}})), "cannot build the acoustic model: bad protobuf");
  EXPECT_FALSE(*engine.aligner.lock());
  fakes.fail_aligner_build = false;
  // This time the aligner is built and then refuses the transcript, so the slot must stay filled.
  EXPECT_EQ(rejection(raw_request("align", Bytes(4), {{"x-text", "!!"}})), "the transcript has no pronounceable words");
  EXPECT_TRUE(*engine.aligner.lock());
  json(raw_request("align", Bytes(4), {{"x-text", "a"}}));
  // The failed build and the one that followed it; the last request reuses the aligner.
  EXPECT_EQ(fakes.aligner_builds, 2);
}

TEST_F(Commands, AJobThatStopsDuringTheFirstBuildLeavesTheSlotEmptyAndTheLockUsable) {
  fakes.throw_aligner_build = true;
  const std::string text = rejection(raw_request("align", Bytes(4), {{"x-text", "a"}}));
  // The part between the two ends names the task and is left unchecked.
  EXPECT_TRUE(text.starts_with("task ")) << text;
  EXPECT_TRUE(text.ends_with(" panicked with message \"embedded model is corrupt\"")) << text;
  fakes.throw_aligner_build = false;
  EXPECT_FALSE(*engine.aligner.lock());
  json(raw_request("align", Bytes(4), {{"x-text", "a"}}));
  EXPECT_EQ(fakes.aligner_builds, 2);

  fakes.throw_separator_build = true;
  // The separator is built before the song is decoded, so this request stops without touching the
  // decoding promise.
  EXPECT_NE(rejection(raw_request("separate", text_bytes("abcd"))).find("panicked"), std::string::npos);
  fakes.throw_separator_build = false;
  EXPECT_FALSE(*engine.separator.lock());
  reset_decoding();
  EXPECT_EQ(send(raw_request("separate", text_bytes("abcd"))).kind, Reply::Kind::Raw);
  EXPECT_EQ(fakes.separator_builds, 2);
}

TEST_F(Commands, TwoAlignmentsNeverOverlapButAnAlignmentAndASeparationMay) {
  std::vector<std::thread> callers;
  for (int i = 0; i < 4; ++i) callers.emplace_back([&] { json(raw_request("align", Bytes(4), {{"x-text", "a"}})); });
  for (auto& t : callers) t.join();
  // Four callers were started together, yet the slot's lock let them through one at a time and the
  // first one built the aligner for the rest.
  EXPECT_EQ(fakes.most_aligning, 1);
  EXPECT_EQ(fakes.aligner_builds, 1);

  // A separation waiting inside decode holds the separator lock; an
  // alignment still runs.
  std::promise<void> gate;
  fakes.decode_gate = gate.get_future().share();
  auto sep = std::async(std::launch::async, [&] { return send(raw_request("separate", text_bytes("abcd"))); });
  // Waiting for decode to start makes sure that the separator lock is held before the alignment is
  // sent.
  fakes.decoding.get_future().wait();
  fakes.separating = true;
  json(raw_request("align", Bytes(4), {{"x-text", "a"}}));
  fakes.separating = false;
  // Opened after the alignment has returned. If alignments needed the separator's lock, the line
  // that sends it would hang instead.
  gate.set_value();
  EXPECT_EQ(sep.get().kind, Reply::Kind::Raw);
  EXPECT_TRUE(fakes.overlapped);
}

TEST_F(Commands, RomanizeArgumentsAndSharedModel) {
  EXPECT_EQ(rejection(json_request("romanize")),
            "invalid args `words` for command `romanize`: command romanize missing required key words");
  // A string is not taken as a list of one word: the argument has to be an array.
  EXPECT_EQ(rejection(json_request("romanize", {{"words", "ក"}})),
            "invalid args `words` for command `romanize`: invalid type: string \"ក\", expected a sequence");
  EXPECT_EQ(rejection(json_request("romanize", {{"words", {1}}})),
            "invalid args `words` for command `romanize`: invalid type: integer `1`, expected a string");
  // Wrong arguments are refused before the romanizer is built.
  EXPECT_EQ(fakes.romanizer_builds, 0);
  // Even an empty list goes through romanizer(), so it builds one.
  EXPECT_EQ(json(json_request("romanize", {{"words", Json::array()}})), "[]");
  EXPECT_EQ(fakes.romanizer_builds, 1);
  EXPECT_EQ(json(json_request("romanize", {{"words", {"ក", "ខ"}}})), "[\"r:ក\",\"r:ខ\"]");
  EXPECT_EQ(fakes.romanizer_builds, 1);
  // The first align reuses the model the romanizer stored.
  json(raw_request("align", Bytes(4), {{"x-text", "a"}}));
  EXPECT_EQ(fakes.g2p_builds, 1);
}

// The mirror of the test above: whichever job comes first stores the model, and the other must
// find it.
TEST_F(Commands, AFirstRomanizeReusesTheModelAnAlignmentStored) {
  json(raw_request("align", Bytes(4), {{"x-text", "a"}}));
  EXPECT_EQ(fakes.g2p_builds, 1);
  json(json_request("romanize", {{"words", {"ក"}}}));
  EXPECT_EQ(fakes.romanizer_builds, 1);
  EXPECT_EQ(fakes.g2p_builds, 1);
}

TEST_F(Commands, ACancelStopsTheSeparationRunningWhenItWasSentAndNoOther) {
  // A second separation starts while the first still holds the separator,
  // after the cancel request or before it (then waiting for the separator).
  for (const bool cancel_first : {true, false}) {
    reset_decoding();
    // The count grows over both passes of the loop, so the wait below compares with its value at
    // the start of this pass.
    const std::uint64_t begun = engine.cancel.begun();
    std::promise<void> gate;
    fakes.decode_gate = gate.get_future().share();
    auto first = std::async(std::launch::async, [&] { return send(raw_request("separate", text_bytes("12345678"))); });
    // From here the first separation holds the separator and sits at the gate, with its flag
    // registered.
    fakes.decoding.get_future().wait();
    if (cancel_first) json(json_request("cancel_separate"));
    auto second = std::async(std::launch::async, [&] { return send(raw_request("separate", text_bytes("1234"))); });
    while (engine.cancel.begun() < begun + 2) std::this_thread::yield();
    // The loop above saw the second separation begin. It counts itself before taking the lock, so
    // it is now waiting, or about to wait, behind the first, and this cancel must pass it by.
    if (!cancel_first) json(json_request("cancel_separate"));
    // The first decode has used up its promise and the second will set another. Replacing it is
    // possible now because the second cannot reach decode until the gate opens and the first lets
    // go of the lock.
    reset_decoding();
    gate.set_value();
    const Reply one = first.get();
    EXPECT_EQ(one.kind, Reply::Kind::Reject) << cancel_first;
    EXPECT_EQ(one.text, "Separation cancelled") << cancel_first;
    const Reply two = second.get();
    // The second separation has a flag of its own, so it finishes whether the cancel came before
    // it started or while it waited.
    EXPECT_EQ(two.kind, Reply::Kind::Raw) << cancel_first << " " << two.text;
  }
}

TEST(OnceFields, RacingFirstCallersKeepTheFirstStoredModel) {
  Fakes fakes;
  Backends b = fake_backends(fakes);
  std::atomic<int> arrived{0};
  b.build_g2p = [&]() -> vnk::Expected<std::shared_ptr<const G2pModel>, vnk::Error> {
    ++fakes.g2p_builds;
    // Neither builder returns until both have arrived, which forces the race: both callers found
    // the field empty and both build.
    ++arrived;
    while (arrived < 2) std::this_thread::yield();
    return std::shared_ptr<const G2pModel>(std::make_shared<FakeG2p>());
  };
  Engine engine(b);
  std::shared_ptr<const G2pModel> one, two;
  std::thread a([&] { one = *g2p(engine); });
  std::thread c([&] { two = *g2p(engine); });
  a.join();
  c.join();
  EXPECT_EQ(fakes.g2p_builds, 2);
  // Two models were built, but both callers hold the one that was stored first, and the other is
  // dropped.
  EXPECT_EQ(one, two);
  EXPECT_EQ(one, *engine.g2p_model.get());

  // The font catalogue is built inside its guard: concurrent callers wait.
  std::atomic<int> builds{0};
  OnceCell<int> cell;
  std::vector<std::thread> callers;
  for (int i = 0; i < 8; ++i) {
    callers.emplace_back([&] {
      // The sleep gives the other threads time to arrive during the build. They must wait for it
      // and get its 5, not start builds of their own.
      EXPECT_EQ(cell.get_or_init([&] { ++builds; std::this_thread::sleep_for(20ms); return 5; }), 5);
    });
  }
  for (auto& t : callers) t.join();
  EXPECT_EQ(builds, 1);

  // A build that throws stores nothing.
  OnceCell<int> failing;
  EXPECT_THROW(failing.get_or_init([]() -> int { throw vnk::Panic("x"); }), vnk::Panic);
  EXPECT_EQ(failing.get(), nullptr);
  // The cell is still usable after the throw, so a later caller can fill it.
  EXPECT_EQ(failing.get_or_init([] { return 3; }), 3);
}

TEST_F(Commands, SeparateEventsAndReply) {
  EXPECT_EQ(rejection(json_request("separate")), "expected a binary body");
  const Reply first = send(raw_request("separate", text_bytes("12345678")));
  ASSERT_EQ(first.kind, Reply::Kind::Raw);
  // 8 frames make 44 + 32 = 76 bytes per stem, so the reply has 4 + 152 = 156.
  const std::size_t n = 44 + 4 * 8;
  ASSERT_EQ(first.bytes.size(), 4 + 2 * n);
  // The prefix is little-endian and 76 fits in one byte, so the first byte is the whole length.
  EXPECT_EQ(first.bytes[0], n);
  using Events = std::vector<std::pair<std::string, std::string>>;
  const std::string ev = "separate-progress";
  EXPECT_EQ(host.take_events(), (Events{{ev, R"({"stage":"model","progress":0.0})"},
                                        {ev, R"({"stage":"decode","progress":0.0})"},
                                        {ev, R"({"stage":"separate","progress":0.5})"},
                                        {ev, R"({"stage":"separate","progress":1.0})"},
                                        {ev, R"({"stage":"encode","progress":1.0})"}}));
  reset_decoding();
  const Reply empty = send(raw_request("separate", {}));
  // Two bare headers and the prefix: 4 + 2 * 44. The events lack "model" because the separator was
  // kept, and "separate" because there are no segments.
  EXPECT_EQ(empty.bytes.size(), 92u);
  EXPECT_EQ(host.take_events(), (Events{{ev, R"({"stage":"decode","progress":0.0})"},
                                        {ev, R"({"stage":"encode","progress":1.0})"}}));
  reset_decoding();
  EXPECT_EQ(rejection(raw_request("separate", text_bytes("bad song"))),
            "cannot decode the song: Invalid data found when processing input");
  // A song that does not decode stops the job after the first event, and the separator stays in
  // its slot.
  EXPECT_EQ(host.take_events(), (Events{{ev, R"({"stage":"decode","progress":0.0})"}}));
  EXPECT_EQ(fakes.separator_builds, 1);
  reset_decoding();
  const Reply third = send(raw_request("separate", text_bytes("1234")));
  EXPECT_EQ(third.bytes.size(), 4 + 2 * (44 + 4 * 4u));
  // Decode, one segment for 4 frames, and encode.
  EXPECT_EQ(host.take_events().size(), 3u);
}

TEST_F(Commands, CancelDuringDecodingStopsAtTheFirstSegment) {
  // A request while nothing runs reaches no later separation.
  EXPECT_EQ(json(json_request("cancel_separate")), "null");
  std::promise<void> gate;
  fakes.decode_gate = gate.get_future().share();
  auto sep = std::async(std::launch::async, [&] { return send(raw_request("separate", text_bytes("12345678"))); });
  fakes.decoding.get_future().wait();
  // cancel_separate is answered at once, on the calling thread.
  bool answered = false;
  // Dispatched directly, without the helper: the flag is checked on the next line, so a reply from
  // another thread would come too late.
  ASSERT_TRUE(dispatcher.dispatch(json_request("cancel_separate"), [&](Reply) { answered = true; }));
  EXPECT_TRUE(answered);
  gate.set_value();
  const Reply r = sep.get();
  EXPECT_EQ(r.kind, Reply::Kind::Reject);
  EXPECT_EQ(r.text, "Separation cancelled");
  // The flag was set before the first segment, so no segment got as far as reporting progress.
  for (const auto& [event, payload] : host.take_events()) EXPECT_EQ(payload.find("\"separate\""), std::string::npos);
  // A song that decodes to nothing never reads the flag.
  fakes.decode_gate = {};
  reset_decoding();
  // Nothing is running at this point, so the cancel has no flag to set and the two separations
  // after it succeed.
  json(json_request("cancel_separate"));
  EXPECT_EQ(send(raw_request("separate", {})).kind, Reply::Kind::Raw);
  reset_decoding();
  EXPECT_EQ(send(raw_request("separate", text_bytes("1234"))).kind, Reply::Kind::Raw);
}

TEST(StemPair, LengthPrefixAndLimit) {
  // The prefix counts the first stem alone; the second runs to the end.
  EXPECT_EQ(stem_pair({1, 2}, {3}), (Bytes{2, 0, 0, 0, 1, 2, 3}));
  EXPECT_TRUE(fits_stem_pair(kMaxStemFrames));
  // The limit itself is allowed, and one frame more is refused.
  auto too_long = fits_stem_pair(kMaxStemFrames + 1);
  ASSERT_FALSE(too_long);
  EXPECT_NE(too_long.error().chain().find("too long"), std::string::npos);
}

// Adds a fresh directory per test that also serves as the downloads folder, so file commands write
// nowhere else by default.
class FileCommands : public Commands {
 protected:
  fs::path dir;
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/vnk-cmd-XXXXXX";
    dir = ::mkdtemp(tmpl);
    host.downloads = dir.string();
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(FileCommands, ReadProjectChecks) {
  EXPECT_EQ(rejection(json_request("read_project")),
            "invalid args `path` for command `read_project`: command read_project missing required key path");
  EXPECT_EQ(rejection(json_request("read_project", {{"path", 5}})),
            "invalid args `path` for command `read_project`: invalid type: integer `5`, expected a string");
  // The ending is checked before the file is opened; otherwise this would report a missing file.
  EXPECT_EQ(rejection(json_request("read_project", {{"path", "a.txt"}})), "Vornaki projects end in .vnk");
  EXPECT_EQ(rejection(json_request("read_project", {{"path", (dir / "none.vnk").string()}})),
            "No such file or directory (os error 2)");
}

TEST_F(FileCommands, WriteThenReadAProject) {
  EXPECT_EQ(rejection(json_request("write_project", {{"path", "a.vnk"}})), "expected a binary body");
  EXPECT_EQ(rejection(raw_request("write_project", Bytes(3))), "missing path");
  // The name has to end in .vnk; having it somewhere inside is not enough.
  EXPECT_EQ(rejection(raw_request("write_project", Bytes(3), {{"x-path", "song.vnk.bak"}})),
            "Vornaki projects end in .vnk");
  // The upper-case ending is accepted too, and the file keeps the name as given.
  const std::string target = (dir / "\u1780 song.VNK").string();
  const std::string encoded = "%E1%9E%80%20song.VNK";
  EXPECT_EQ(json(raw_request("write_project", text_bytes("project"), {{"x-path", dir.string() + "/" + encoded}})), "null");
  EXPECT_TRUE(fs::exists(target));
  const Reply back = send(json_request("read_project", {{"path", target}}));
  ASSERT_EQ(back.kind, Reply::Kind::Raw);
  EXPECT_EQ(back.bytes, text_bytes("project"));
}

TEST_F(FileCommands, HeadersThatDecodeToInvalidUtf8AreRefused) {
  // A byte that starts no sequence, a sequence cut short, an overlong slash and an encoded
  // surrogate. Replacing them with U+FFFD would write to another name than the one sent, so they
  // are errors.
  const struct {
    const char* command;
    const char* header;
    std::string value;
    const char* error;
  } cases[] = {
      {"write_project", "x-path", dir.string() + "/%FF.vnk", "the path is not valid UTF-8"},
      {"write_project", "x-path", dir.string() + "/a%E1%9E.vnk", "the path is not valid UTF-8"},
      {"write_project", "x-path", dir.string() + "/%C0%AF.vnk", "the path is not valid UTF-8"},
      {"save_download", "x-name", "%FF.txt", "the file name is not valid UTF-8"},
      {"save_download", "x-name", "a%ED%A0%80.txt", "the file name is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rejection(raw_request(c.command, text_bytes("x"), {{c.header, c.value}})), c.error) << c.value;
  }
  EXPECT_TRUE(fs::is_empty(dir)) << "nothing written";
}

TEST_F(FileCommands, SaveDownloadKeepsOnlyTheFinalComponent) {
  EXPECT_EQ(rejection(json_request("save_download")), "expected a binary body");
  EXPECT_EQ(rejection(raw_request("save_download", Bytes(1))), "missing file name");
  // These are left with no usable final component: empty, a parent directory (plain, encoded or
  // last in a path), or just the root.
  for (const char* bad : {"", "..", "%2E%2E", "a/..", "/"}) {
    EXPECT_EQ(rejection(raw_request("save_download", Bytes(1), {{"x-name", bad}})), "bad file name") << bad;
  }
  // The escapes are decoded before the path is split, so an encoded slash separates like a plain
  // one and clip.mp4 remains.
  const std::string clip = json(raw_request("save_download", text_bytes("v"), {{"x-name", "..%2Fexports%2Fclip.mp4"}}));
  EXPECT_EQ(clip, dump(Json((dir / "clip.mp4").string())));
  const std::string again = json(raw_request("save_download", text_bytes("w"), {{"x-name", "../x"}}));
  EXPECT_EQ(again, dump(Json((dir / "x").string())));
  json(raw_request("save_download", text_bytes("w"), {{"x-name", "%E1%9E%80.wav"}}));
  EXPECT_TRUE(fs::exists(dir / "\u1780.wav"));
  // "../x" was saved as x inside the folder, not beside it.
  EXPECT_FALSE(fs::exists(dir.parent_path() / "x"));
  host.downloads.reset();
  // A good name is still refused when the host knows no downloads folder.
  EXPECT_EQ(rejection(raw_request("save_download", Bytes(1), {{"x-name", "a"}})), "unknown path");
}

TEST_F(Commands, OpenedFilesTakesTheQueue) {
  // b.txt is dropped because it is not a project, while c.VNK passes in spite of its case. The
  // second call adds to the queue.
  queue_open(engine, host, {"a.vnk", "b.txt"});
  queue_open(engine, host, {"c.VNK"});
  EXPECT_EQ(json(json_request("opened_files")), "[\"a.vnk\",\"c.VNK\"]");
  // The first request emptied the queue, so a file is handed out once.
  EXPECT_EQ(json(json_request("opened_files")), "[]");
}

TEST_F(Commands, FontCommandsOverTheCatalogue) {
  // Two faces of one family, whose ids in the replies are their positions here: 0 and 1. The paths
  // do not exist, so reading a font has to fail.
  FontCatalogue cat = {
      {{"Noto Sans"}, 400, false, "/nonexistent/a.ttf", 0},
      {{"Noto Sans"}, 700, true, "/nonexistent/a.ttf", 1},
  };
  engine.fonts.set(std::make_shared<const FontCatalogue>(cat));
  EXPECT_EQ(json(json_request("system_fonts")), "[\"Noto Sans\"]");
  EXPECT_EQ(json(json_request("font_faces", {{"family", "Noto Sans"}})),
            "[{\"id\":0,\"weight\":400,\"italic\":false},{\"id\":1,\"weight\":700,\"italic\":true}]");
  // Family names are compared with their case, and an unknown one gives an empty list, not an
  // error.
  EXPECT_EQ(json(json_request("font_faces", {{"family", "noto sans"}})), "[]");
  EXPECT_EQ(rejection(json_request("font_faces")),
            "invalid args `family` for command `font_faces`: command font_faces missing required key family");
  // 2 is past the last face, while 0 is a known face whose file cannot be read, so the two texts
  // differ.
  EXPECT_EQ(rejection(json_request("font_data", {{"id", 2}})), "unknown font");
  EXPECT_EQ(rejection(json_request("font_data", {{"id", 0}})), "cannot read font");
  // A negative number and a numeral in quotes fail as arguments, before the catalogue is looked
  // at.
  EXPECT_EQ(rejection(json_request("font_data", {{"id", -1}})),
            "invalid args `id` for command `font_data`: invalid value: integer `-1`, expected usize");
  EXPECT_EQ(rejection(json_request("font_data", {{"id", "0"}})),
            "invalid args `id` for command `font_data`: invalid type: string \"0\", expected usize");
}

}  // namespace
}  // namespace vnk_lib
