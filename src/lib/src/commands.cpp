/*
 * Turns each request from the page into a reply. Dispatcher::dispatch answers two quick commands
 * on the calling thread and passes the others to a short executor task, which checks the arguments
 * and headers. A bad request is rejected there; a good one becomes a job on the blocking pool,
 * working on the shared Engine, and the job's continuation sends the reply. Args reads JSON
 * arguments and header() reads header values for the commands that send a raw body, both giving
 * the rejection text on failure.
 */
#include "vnk_lib/commands.hpp"

#include <limits>

#include "vnk_lib/documents.hpp"
#include "vnk_lib/files.hpp"
#include "vnk_lib/fonts.hpp"
#include "vnk_lib/jobs.hpp"

namespace vnk_lib {

namespace {

constexpr const char* kBinary = "expected a binary body";

const char* type_name(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::string: return "string";
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer";
    case Json::value_t::number_float: return "floating point";
    default: return "value";
  }
}

// Describes a rejected value for an error text: the number 5 gives "integer `5`" and the string a
// gives "string "a"". Arrays and objects give just their type name, so a large argument is not
// copied into the message.
std::string shown(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string: return type_name(v) + std::string(" ") + dump(v);
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return type_name(v) + std::string(" `") + dump(v) + "`";
    default: return type_name(v);
  }
}

// One JSON argument, converted, or the shell's "invalid args" text.
class Args {
 public:
  // Keeps a reference and a view, so the request and the command name must outlive this object.
  Args(const Request& r, std::string_view command) : request_(r), command_(command) {}

  // The pointer leads into the request's own body and is valid only while that body is neither
  // replaced nor moved away.
  vnk::Expected<const Json*, std::string> get(const char* key) const {
    const Json* args = std::get_if<Json>(&request_.body);
    if (args == nullptr || !args->is_object()) {
      const std::string got = args == nullptr ? "a binary body" : type_name(*args);
      return vnk::fail(invalid(key, "invalid type: " + got + ", expected a map"));
    }
    const auto it = args->find(key);
    if (it == args->end()) {
      return vnk::fail(invalid(key, "command " + std::string(command_) + " missing required key " + key));
    }
    return &*it;
  }

  vnk::Expected<std::string, std::string> string(const char* key) const {
    auto v = get(key);
    if (!v) return vnk::fail(std::move(v).error());
    if (!(*v)->is_string()) return vnk::fail(invalid(key, "invalid type: " + shown(**v) + ", expected a string"));
    return (*v)->get<std::string>();
  }

  vnk::Expected<std::vector<std::string>, std::string> strings(const char* key) const {
    auto v = get(key);
    if (!v) return vnk::fail(std::move(v).error());
    if (!(*v)->is_array()) return vnk::fail(invalid(key, "invalid type: " + shown(**v) + ", expected a sequence"));
    std::vector<std::string> out;
    for (const auto& item : **v) {
      // One bad item refuses the whole list, and the text describes that item: ["a", 5] gives
      // "invalid type: integer `5`, expected a string". An empty array is accepted and gives an
      // empty list.
      if (!item.is_string()) return vnk::fail(invalid(key, "invalid type: " + shown(item) + ", expected a string"));
      out.push_back(item.get<std::string>());
    }
    return out;
  }

  vnk::Expected<std::uint64_t, std::string> index(const char* key) const {
    auto v = get(key);
    if (!v) return vnk::fail(std::move(v).error());
    // The JSON library tells unsigned from signed integers, so both are tested. 3 is accepted, -1
    // is an invalid value, and 3.0 is an invalid type because it is stored as floating point.
    if ((*v)->is_number_unsigned()) return (*v)->get<std::uint64_t>();
    if ((*v)->is_number_integer()) {
      if ((*v)->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>((*v)->get<std::int64_t>());
      return vnk::fail(invalid(key, "invalid value: " + shown(**v) + ", expected usize"));
    }
    return vnk::fail(invalid(key, "invalid type: " + shown(**v) + ", expected usize"));
  }

 private:
  std::string invalid(const char* key, const std::string& why) const {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + why;
  }
  const Request& request_;
  std::string_view command_;
};

// The header value, decoded, or the command's missing-header text. Without
// `not_utf8` invalid UTF-8 becomes U+FFFD; with it (headers naming a file,
// where a replaced character would name another file) it is refused.
vnk::Expected<std::string, std::string> header(const Request& r, const char* name, const char* missing,
                                               const char* not_utf8 = nullptr) {
  // A header holding bytes outside visible ASCII counts as absent and gets the same missing text,
  // so the page has to percent-encode such values.
  auto v = visible_header(r, name);
  if (!v) return vnk::fail(std::string(missing));
  std::string bytes = percent_decode(*v);
  if (not_utf8 == nullptr) return lossy_utf8(bytes);
  if (!is_utf8(bytes)) return vnk::fail(std::string(not_utf8));
  return bytes;
}

// The body must be raw, or std::get throws; callers test is_raw() first. The request's headers
// stay readable afterwards.
Bytes take_body(Request& r) { return std::move(std::get<Bytes>(r.body)); }

}  // namespace

std::string not_found_text(std::string_view name) { return "Command " + std::string(name) + " not found"; }

// Returns false without calling respond when the command is unknown, which leaves the reply to the
// caller. True means the reply was sent here or follows from another thread.
bool Dispatcher::dispatch(Request incoming, Responder respond) {
  const std::string name = incoming.command;
  // Answered without the executor, so a cancel does not have to wait for a free worker while a
  // separation runs.
  if (name == "cancel_separate") {
    engine_.cancel.request();
    respond(Reply::json(nullptr));
    return true;
  }
  if (name == "opened_files") {
    Json list = Json::array();
    for (auto& p : opened_files(engine_)) list.push_back(std::move(p));
    respond(Reply::json(list));
    return true;
  }
  // A new command needs both an entry in kCommands and a branch in the task below: without the
  // entry it ends here, and without the branch nothing would respond.
  if (std::find(kCommands.begin(), kCommands.end(), name) == kCommands.end()) return false;

  // The lambdas below capture these references, not this. They name the objects themselves, which
  // must outlive every queued task and job.
  Engine& engine = engine_;
  Host& host = host_;
  Executor& executor = executor_;
  // `blocking`: the job on the blocking pool; its outcome becomes the reply.
  auto blocking = [&executor, &engine, respond](auto job, auto to_reply) {
    executor.spawn_blocking([job = std::move(job), &engine]() mutable { return job(engine); })
        .then([respond, to_reply](auto outcome) {
          // There are two layers of failure: the outer one is a job that threw or was cancelled,
          // the inner one an error the job returned. Each path responds once.
          if (!outcome) return respond(Reply::reject(outcome.error().text()));
          auto& result = *outcome;
          if (!result) return respond(Reply::reject(result.error().chain()));
          respond(to_reply(std::move(*result)));
        });
  };
  // Parentheses matter here: braces would wrap the value in a one-element array.
  auto as_json = [](auto value) { return Reply::json(Json(std::move(value))); };
  auto as_null = [](auto) { return Reply::json(nullptr); };
  auto as_raw = [](Bytes bytes) { return Reply::raw(std::move(bytes)); };
  // Stands in for void, because the continuation above always moves a value out of the result.
  struct Unit {};

  // Captures name, respond and the helpers by copy, since it runs after dispatch may have
  // returned.
  auto task = [=, &engine, &host](Request request) {
    const Args args(request, name);
    auto reject = [&](std::string text) { respond(Reply::reject(std::move(text))); };
    if (name == "align") {
      if (!request.is_raw()) return reject(kBinary);
      std::vector<float> samples = read_samples(std::get<Bytes>(request.body));
      // Frees the raw bytes once the samples are copied out, so the audio is not held twice when
      // the job starts.
      request.body = Json();
      auto text = header(request, "x-text", "missing transcript");
      if (!text) return reject(text.error());
      blocking([samples = std::move(samples), text = *text](Engine& e) { return align_job(e, samples, text); },
               [](std::vector<Word> words) { return Reply::json(words_json(words)); });
    } else if (name == "romanize") {
      auto words = args.strings("words");
      if (!words) return reject(words.error());
      blocking([words = *words](Engine& e) { return romanize_job(e, words); }, as_json);
    } else if (name == "separate") {
      if (!request.is_raw()) return reject(kBinary);
      blocking([song = take_body(request), &host](Engine& e) mutable { return separate_job(e, host, std::move(song)); },
               as_raw);
    } else if (name == "system_fonts") {
      blocking([](Engine& e) -> vnk::Expected<std::vector<std::string>, vnk::Error> { return system_fonts(fonts(e)); },
               as_json);
    } else if (name == "font_faces") {
      auto family = args.string("family");
      if (!family) return reject(family.error());
      blocking([family = *family](Engine& e) -> vnk::Expected<Json, vnk::Error> {
        return faces_json(font_faces(fonts(e), family));
      }, as_json);
    } else if (name == "font_data") {
      auto id = args.index("id");
      if (!id) return reject(id.error());
      blocking([id = *id](Engine& e) { return font_data(fonts(e), id); }, as_raw);
    } else if (name == "read_project") {
      auto path = args.string("path");
      if (!path) return reject(path.error());
      // The extension is checked before a job is submitted, so a wrong path costs no blocking
      // thread.
      if (!vnk_path(*path)) return reject(kNotVnk);
      blocking([path = *path](Engine&) { return read_project(path); }, as_raw);
    } else if (name == "write_project") {
      if (!request.is_raw()) return reject(kBinary);
      Bytes bytes = take_body(request);
      auto path = header(request, "x-path", "missing path", "the path is not valid UTF-8");
      if (!path) return reject(path.error());
      if (!vnk_path(*path)) return reject(kNotVnk);
      blocking([path = *path, bytes = std::move(bytes)](Engine&) -> vnk::Expected<Unit, vnk::Error> {
        auto done = write_project(path, bytes);
        if (!done) return vnk::fail(done.error());
        return Unit{};
      }, as_null);
    } else if (name == "save_download") {
      if (!request.is_raw()) return reject(kBinary);
      Bytes bytes = take_body(request);
      auto decoded = header(request, "x-name", "missing file name", "the file name is not valid UTF-8");
      if (!decoded) return reject(decoded.error());
      // Keeps only the last component, so a name cannot lead out of the download folder:
      // "../a.mp4" becomes "a.mp4", while ".." has none and is refused.
      auto file = file_name(*decoded);
      if (!file) return reject("bad file name");
      blocking([fname = *file, bytes = std::move(bytes), &host](Engine&) {
        return save_download(host.downloads_dir(), fname, bytes);
      }, as_json);
    }
  };
  // A task that stops abnormally still answers, so every call gets a reply.
  executor.spawn([task, respond, request = std::move(incoming)]() mutable {
    try {
      task(std::move(request));
    } catch (...) {
      // The number is 0 because spawn, unlike spawn_blocking, gives its tasks no number.
      respond(Reply::reject(join_error_from(0, std::current_exception()).text()));
    }
  });
  return true;
}

}  // namespace vnk_lib
