// The command layer on any request: header values checked and decoded,
// percent-decoding, file names and project paths taken from them, and the
// eleven commands' argument checks through the dispatcher (with fake engines
// behind it, no file written). Every request gets exactly one reply; a
// rejection has a text, a value is JSON, and decoded texts are valid UTF-8.
#include <future>

#include "target.hpp"
#include "vnk/utf8.hpp"
#include "vnk_lib/commands.hpp"
#include "vnk_lib/documents.hpp"
#include "vnk_lib/files.hpp"
#include "vnk_lib/fonts.hpp"

namespace {

using namespace vnk_lib;
using vnk_fuzz::check;
using vnk_fuzz::Input;

// Refuses empty audio and otherwise returns the whole transcript as a single word from 0.0 to 1.0,
// so both the error and the success path can be reached.
struct Aligner final : vnk_lib::Aligner {
  vnk::Expected<std::vector<Word>, vnk::Error> align(std::span<const float> samples,
                                                     const std::string& transcript) override {
    if (samples.empty()) return vnk::fail(vnk::Error("no audio"));
    return std::vector<Word>{{transcript, 0.0, 1.0}};
  }
};
struct Romanizer final : vnk_lib::Romanizer {
  std::string word(const std::string& text) override { return text; }
};
// Reports progress once, as complete, and returns the song itself as both stems. The cancel flag
// is left unread.
struct Separator final : vnk_lib::Separator {
  vnk::Expected<SeparatedStems, vnk::Error> separate(StereoAudio song, const std::atomic<bool>&,
                                                     const std::function<void(float)>& progress) override {
    progress(1.0f);
    return SeparatedStems{song, song};
  }
};
struct G2p final : G2pModel {};

// Each build function makes a new fake and reports success; of the functions set here only decode
// can return an error.
Backends fakes() {
  Backends b;
  b.build_g2p = []() -> vnk::Expected<std::shared_ptr<const G2pModel>, vnk::Error> {
    return std::shared_ptr<const G2pModel>(std::make_shared<G2p>());
  };
  b.build_aligner = [](Engine&) -> vnk::Expected<std::unique_ptr<vnk_lib::Aligner>, vnk::Error> {
    return std::unique_ptr<vnk_lib::Aligner>(std::make_unique<Aligner>());
  };
  b.build_romanizer = [](Engine&) -> vnk::Expected<std::unique_ptr<vnk_lib::Romanizer>, vnk::Error> {
    return std::unique_ptr<vnk_lib::Romanizer>(std::make_unique<Romanizer>());
  };
  b.build_separator = []() -> vnk::Expected<std::unique_ptr<vnk_lib::Separator>, vnk::Error> {
    return std::unique_ptr<vnk_lib::Separator>(std::make_unique<Separator>());
  };
  b.decode = [](Bytes bytes) -> vnk::Expected<StereoAudio, vnk::Error> {
    // The parity of the size picks the outcome, so a mutation of one byte can switch it. Ten
    // bytes, as in the separate seed, give 5 samples per channel, while eleven give the error.
    if (bytes.size() % 2 == 1) return vnk::fail(vnk::Error("cannot decode the song"));
    return StereoAudio{std::vector<float>(bytes.size() / 2, 0.5f), std::vector<float>(bytes.size() / 2, -0.5f)};
  };
  // Zero bytes whose number follows the frame count: 5 frames give 64 bytes.
  b.encode_wav = [](const StereoAudio& a) { return Bytes(44 + 4 * a.frames(), 0); };
  return b;
}

// No Downloads folder: a download is refused before anything is written.
struct QuietHost final : Host {
  void emit(const std::string&, const std::string& payload) override {
    // Checks event payloads here because they do not pass through the reply that the fuzz entry
    // point inspects.
    check(nlohmann::json::accept(payload), "an event payload is JSON");
  }
  void raise_main_window() override {}
  std::optional<std::string> downloads_dir() override { return std::nullopt; }
};

// Everything a request needs to run. The dispatcher is built from the other three members, and
// members are initialized in declaration order, so it has to stay last.
struct World {
  Engine engine{fakes()};
  QuietHost host;
  Executor executor{2};
  Dispatcher dispatcher{engine, host, executor};
  World() {
    // A single catalogue entry, whose family is the one the font_faces seed asks for. The path is
    // a placeholder, so a request for the font's data has no real font to rely on.
    FontFace face;
    face.families = {"Fuzz Sans"};
    face.path = "no-such-font.ttf";
    engine.fonts.set(std::make_shared<const FontCatalogue>(FontCatalogue{face}));
  }
};

World& world() {
  // Built on the first call and shared by all later inputs, so whatever the engine keeps carries
  // over from one input to the next.
  static World* w = new World;  // lives as long as the executor's threads
  return *w;
}

// Checks the decoders against each other on one header value: percent_decode() gives raw bytes,
// decode_uri() gives text, and the two must agree whenever the bytes are already valid UTF-8.
void check_codecs(const std::string& value) {
  const std::string bytes = percent_decode(value);
  // An escape such as %2F turns three characters into one byte, so the result can only shrink or
  // stay equal.
  check(bytes.size() <= value.size(), "decoding never lengthens");
  if (value.find('%') == std::string::npos) check(bytes == value, "text without escapes is kept");
  const std::string text = decode_uri(value);
  check(vnk::utf8::valid(text), "a decoded header is UTF-8");
  check(lossy_utf8(text) == text, "valid UTF-8 is kept");
  if (vnk::utf8::valid(bytes)) check(text == bytes, "valid UTF-8 is not replaced");
  if (const auto name = file_name(text)) {
    // The name may be joined to a folder, so it must not be empty, step upwards or hold a
    // separator.
    check(!name->empty() && *name != "." && *name != ".." && name->find('/') == std::string::npos,
          "a file name is one normal component");
  }
  if (const auto path = vnk_path(text)) check(*path == text, "a project path is kept as given");
  // The result is not compared with anything; the call only has to survive any value.
  static_cast<void>(url_to_path(value));
}

// Read and write of a real project path are left out: they touch files.
bool touches_files(const Request& r) {
  if (r.command == "write_project") {
    // Takes the path through the same header check and decoding steps that are tested above. A
    // missing, non-visible or refused path returns false, so those requests still reach the
    // dispatcher.
    const auto path = visible_header(r, "x-path");
    return path && vnk_path(decode_uri(*path));
  }
  if (r.command == "read_project") {
    const Json* args = std::get_if<Json>(&r.body);
    // The type is tested before get<std::string>(), which throws on any other JSON type. A raw
    // body has no Json to look at and counts as touching nothing.
    return args && args->is_object() && args->contains("path") && (*args)["path"].is_string() &&
           vnk_path((*args)["path"].get<std::string>());
  }
  return false;
}

// Turns the input into a request: first the command, then up to three headers, the body kind, and
// the remaining bytes as the body. seed() writes the same order, so the two have to change
// together.
Request request_from(Input& in) {
  Request r;
  // The two extra choices stand for commands outside the list: one takes its name as written, the
  // other percent-decodes it first.
  const std::size_t which = in.below(kCommands.size() + 2);
  if (which < kCommands.size()) r.command = std::string(kCommands[which]);
  else r.command = which == kCommands.size() ? in.text(24) : percent_decode(in.text(24));
  static const char* const names[] = {"x-text", "X-Text", "x-path", "x-name", "x-vnk-parts"};
  for (std::size_t n = in.below(4); n > 0; --n) {
    // The extra index takes a free name from the input instead of a listed one.
    const std::size_t k = in.below(std::size(names) + 1);
    std::string name = k < std::size(names) ? names[k] : in.text(16);
    r.headers.emplace_back(std::move(name), in.text(255));
  }
  const bool raw = in.below(2) == 0;
  const std::string rest = in.rest();
  // With exceptions turned off, bad JSON comes back as a discarded value. Such a body is sent as
  // raw bytes, so every input still makes a request.
  Json args = Json::parse(rest, nullptr, false);
  if (raw || args.is_discarded()) r.body = Bytes(rest.begin(), rest.end());
  else r.body = std::move(args);
  return r;
}

vnk_fuzz::Bytes seed(std::uint8_t command, std::vector<std::pair<std::uint8_t, std::string>> headers, bool raw,
                     std::string_view body) {
  vnk_fuzz::Writer w;
  w.byte(command);
  // An index past the list makes request_from() read a name, so one has to be written here. The
  // escape in it matters only for the choice that decodes.
  if (command >= kCommands.size()) w.text("no%20such_command");
  w.byte(static_cast<std::uint8_t>(headers.size()));
  // The name byte is an index into the names table of request_from().
  for (const auto& [name, value] : headers) w.byte(name).text(value);
  w.byte(raw ? 0 : 1);
  vnk_fuzz::Bytes out = w.take();
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace

std::vector<vnk_fuzz::Bytes> vnk_fuzz::seeds() {
  return {
      seed(0, {{0, "%E1%9E%80%E1%9E%B6 word"}}, true, std::string(16, '\x01')),  // align
      seed(1, {}, false, R"({"words":["\u1780","a b",""]})"),                    // romanize
      seed(2, {}, true, "0123456789"),                                           // separate
      seed(5, {}, false, R"({"family":"Fuzz Sans"})"),                           // font_faces
      seed(6, {}, false, R"({"id":0})"),                                         // font_data
      seed(7, {}, false, R"({"path":"no-folder/a.txt"})"),                       // read_project
      seed(8, {{2, "no-folder%2Fsong.VNKX"}}, true, "{}"),                      // write_project
      seed(10, {{3, "..%2Fclip%20(2).mp4"}, {4, "1"}}, true, "video"),          // save_download
      seed(12, {{1, "%ZZ%e1%9e"}}, false, "{}"),                                // an unknown command
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Request request = request_from(in);
  for (const auto& [name, value] : request.headers) {
    // Done before the file check below, so header values are tested even when the request is not
    // sent.
    check_codecs(value);
    const auto visible = visible_header(request, name);
    // Lookup goes by name, so with a repeated header both calls may return another entry than the
    // one in this loop. That is why they are compared with each other and not with value.
    const std::string* first = request.header(name);
    check(first != nullptr, "a header sent is found");
    if (visible) {
      check(*visible == *first, "a visible header is the value sent");
      for (unsigned char c : *visible) check(c == '\t' || (c >= 0x20 && c <= 0x7E), "a visible header is visible");
    }
  }
  // Leaving here keeps the run from reading or writing project files.
  if (touches_files(request)) return 0;
  // Shared with the callback, so the promise lives as long as either side needs it.
  auto promise = std::make_shared<std::promise<Reply>>();
  auto reply = promise->get_future();
  // A second reply would make set_value() throw, and a missing one would leave get() waiting. The
  // request is moved away here, so its checks come first.
  const bool known = world().dispatcher.dispatch(std::move(request), [promise](Reply r) { promise->set_value(std::move(r)); });
  // An unknown command is reported by the return value, and no reply is awaited.
  if (!known) return 0;
  const Reply got = reply.get();
  if (got.kind == Reply::Kind::Reject) check(!got.text.empty(), "a rejection has a text");
  if (got.kind == Reply::Kind::Value) check(nlohmann::json::accept(got.text), "a value is JSON");
  return 0;
}
