// The "vnk" scheme: page files from the asset table, commands under /_ipc/.
#include <libsoup/soup.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "body_read.hpp"
#include "reply_stream.hpp"
#include "shell_impl.hpp"

namespace vnk_shell {

namespace {

constexpr const char* kOrigin = "vnk://app";
// The page asks for large replies in parts; names a body sent in parts.
constexpr const char* kPartsHeader = "x-vnk-parts";
constexpr const char* kUploadHeader = "x-vnk-upload";
constexpr const char* kPartsType = "application/vnd.vnk.parts+json";

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Error";
  }
}

// Hands the bytes over without copying them into the GBytes: the container moves to the heap and
// is deleted when the last reference to the GBytes goes.
GBytes* bytes_of(vnk_lib::Bytes bytes) {
  auto* owned = new vnk_lib::Bytes(std::move(bytes));
  return g_bytes_new_with_free_func(owned->data(), owned->size(),
                                    [](gpointer p) { delete static_cast<vnk_lib::Bytes*>(p); }, owned);
}

GBytes* bytes_of(const std::string& text) { return g_bytes_new(text.data(), text.size()); }

// "<id>/<index>": an id of 32 hex digits and a decimal part number.
std::optional<std::pair<std::string, std::size_t>> part_address(const std::string& rest) {
  const std::size_t slash = rest.find('/');
  if (slash != 32) return std::nullopt;
  const std::string id = rest.substr(0, slash);
  const std::string index = rest.substr(slash + 1);
  const auto hex = [](char c) { return g_ascii_isxdigit(c) && !g_ascii_isupper(c); };
  const auto digit = [](char c) { return g_ascii_isdigit(c); };
  if (!std::all_of(id.begin(), id.end(), hex)) return std::nullopt;
  // At most nine digits keeps the value within 999,999,999, which std::stoul takes without
  // overflow; an empty index would make it throw. So "/7" after the id gives part 7, while "/",
  // "/-1" and "/1234567890" are refused.
  if (index.empty() || index.size() > 9 || !std::all_of(index.begin(), index.end(), digit)) return std::nullopt;
  return std::make_pair(id, static_cast<std::size_t>(std::stoul(index)));
}

std::string ticket_json(const PartTicket& t) {
  vnk_lib::Json j = vnk_lib::Json::object();
  j["id"] = t.id;
  j["size"] = t.size;
  j["part_size"] = t.part_size;
  j["parts"] = t.parts;
  return vnk_lib::dump(j);
}

void reject(WebKitURISchemeRequest* request, int status, const std::string& text) {
  finish_status(request, status, vnk_lib::dump(vnk_lib::Json(text)));
}

// An upload part for an upload that is gone is not found; any other fault is the request's.
void reject_upload_part(WebKitURISchemeRequest* request, const std::string& why) {
  // The match is on the text of the error, so this literal and the wording used by the part store
  // must change together.
  reject(request, why == "no such upload" ? 404 : 400, why);
}

}  // namespace

// Takes over the caller's reference to body: the stream takes one of its own and the last line
// drops the caller's. Callers must not release body afterwards, and one that still needs it must
// keep a second reference.
void finish_bytes(WebKitURISchemeRequest* request, int status, const char* type, GBytes* body) {
  GInputStream* stream = reply_stream_new(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason(status));
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  // The response takes ownership of the headers, so they are not released here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

void finish_status(WebKitURISchemeRequest* request, int status, const std::string& json_text) {
  finish_bytes(request, status, "application/json", bytes_of(json_text));
}

// Makes a callback that may be called from another thread: the answer is carried to the main
// context before WebKit is touched. With split set, a raw reply the store deems large is held
// there and only its ticket is sent; with null, raw replies go out whole.
vnk_lib::Responder responder_for(WebKitURISchemeRequest* request, Shell::Impl* split) {
  g_object_ref(request);
  // The request is released with the last copy of the responder.
  auto held = std::shared_ptr<WebKitURISchemeRequest>(request, [](WebKitURISchemeRequest* r) {
    // The last copy may die on a worker thread, so the release is sent to the main context too.
    g_main_context_invoke(nullptr, [](gpointer p) -> gboolean { g_object_unref(p); return G_SOURCE_REMOVE; }, r);
  });
  return [held, split](vnk_lib::Reply reply) {
    struct Done {
      std::shared_ptr<WebKitURISchemeRequest> request;
      vnk_lib::Reply reply;
      Shell::Impl* split;
    };
    auto* done = new Done{held, std::move(reply), split};
    g_main_context_invoke(nullptr, [](gpointer p) -> gboolean {
      auto* d = static_cast<Done*>(p);
      WebKitURISchemeRequest* r = d->request.get();
      switch (d->reply.kind) {
        case vnk_lib::Reply::Kind::Value:
          finish_bytes(r, 200, "application/json", bytes_of(d->reply.text));
          break;
        case vnk_lib::Reply::Kind::Raw: {
          GBytes* bytes = bytes_of(std::move(d->reply.bytes));
          if (d->split != nullptr && d->split->bodies.splits(g_bytes_get_size(bytes))) {
            // A large reply is fetched in parts; the page gets where they are.
            finish_bytes(r, 200, kPartsType, bytes_of(ticket_json(d->split->hold_reply(bytes))));
            // finish_bytes got the ticket here and not these bytes, so the reference made above
            // has to be dropped by hand.
            g_bytes_unref(bytes);
          } else {
            finish_bytes(r, 200, "application/octet-stream", bytes);
          }
          break;
        }
        case vnk_lib::Reply::Kind::Reject:
          reject(r, 400, d->reply.text);
          break;
      }
      delete d;
      return G_SOURCE_REMOVE;
    }, done);
  };
}

// Sorts a request by path and method. Commands are tested first, so an asset stored under "_ipc/"
// could never be reached. A branch that answers the request or hands it on must return at once, or
// it would be answered twice.
void Shell::Impl::on_scheme(WebKitURISchemeRequest* request, gpointer self) {
  auto* shell = static_cast<Shell::Impl*>(self);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const char* method_c = webkit_uri_scheme_request_get_http_method(request);
  const std::string method = method_c ? method_c : "GET";
  const std::string prefix = std::string(kOrigin) + "/";
  if (uri.rfind(prefix, 0) != 0) {
    reject(request, 404, "not found");
    return;
  }
  std::string path = uri.substr(prefix.size() - 1);
  path = path.substr(0, path.find_first_of("?#"));
  if (path.rfind("/_ipc/", 0) == 0) {
    if (method != "POST") {
      reject(request, 405, "commands are sent with POST");
      return;
    }
    shell->serve_ipc(request, path);
    return;
  }
  if (method != "GET" && method != "HEAD") {
    reject(request, 405, "page files are read with GET");
    return;
  }
  if (path.rfind("/_test/files/", 0) == 0) {
    shell->serve_test_file(request, path.substr(std::strlen("/_test/files/")));
    return;
  }
  shell->serve_asset(request, path, method == "HEAD");
}

void Shell::Impl::serve_asset(WebKitURISchemeRequest* request, const std::string& path, bool head) {
  std::string key = vnk_lib::percent_decode(path.substr(1));
  if (key.empty()) key = context.windows.front().content;
  const Asset* asset = context.assets.find(key);
  if (asset == nullptr) {
    reject(request, 404, "not found");
    return;
  }
  auto plain = brotli_decompress(asset->brotli, asset->size);
  if (!plain) {
    reject(request, 404, "damaged page file");
    return;
  }
  if (head) plain->clear();
  finish_bytes(request, 200, content_type(key), bytes_of(std::move(*plain)));
}

// A test run's fixture files, by plain name: nothing outside its folder, and
// nothing at all outside a test run.
void Shell::Impl::serve_test_file(WebKitURISchemeRequest* request, const std::string& name) {
  const std::string plain = vnk_lib::percent_decode(name);
  // The checks run on the decoded name, so "a%2Fb" is refused just as "a/b" is. The test for a
  // leading dot rules out "." and ".." along with hidden files.
  if (!parts.test || parts.test->files_dir.empty() || plain.empty() || plain.find('/') != std::string::npos ||
      plain[0] == '.') {
    reject(request, 404, "not found");
    return;
  }
  gchar* contents = nullptr;
  gsize size = 0;
  const std::string file = parts.test->files_dir + "/" + plain;
  if (!g_file_get_contents(file.c_str(), &contents, &size, nullptr)) {
    reject(request, 404, "not found");
    return;
  }
  finish_bytes(request, 200, "application/octet-stream", g_bytes_new_take(contents, size));
}

void Shell::Impl::serve_ipc(WebKitURISchemeRequest* request, const std::string& path) {
  // Only this application's page, on its own origin, may send commands.
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
  const bool own_view = webkit_uri_scheme_request_get_web_view(request) == view;
  const std::string page_uri = page ? page : "";
  if (!own_view || (origin != nullptr && std::strcmp(origin, kOrigin) != 0) ||
      page_uri.rfind(std::string(kOrigin) + "/", 0) != 0) {
    reject(request, 403, "request from another origin refused");
    return;
  }
  // Parts need none of the command's headers.
  const std::string rest = path.substr(std::strlen("/_ipc/"));
  if (rest.rfind("part/", 0) == 0) {
    serve_reply_part(request, rest.substr(std::strlen("part/")));
    return;
  }
  if (rest.rfind("upload/", 0) == 0) {
    serve_upload_part(request, rest.substr(std::strlen("upload/")));
    return;
  }
  vnk_lib::Request call;
  std::string type;
  if (headers != nullptr) {
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&it, &name, &value)) {
      call.headers.emplace_back(name, value);
      if (g_ascii_strcasecmp(name, "Content-Type") == 0) type = value;
    }
  }
  // Media types ignore case, and the prefix test lets parameters follow, as in "Application/JSON;
  // charset=utf-8".
  for (auto& c : type) c = static_cast<char>(g_ascii_tolower(c));
  const bool json = type.rfind("application/json", 0) == 0;
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (body == nullptr) {
    if (json) call.body = vnk_lib::Json::object();
    else call.body = vnk_lib::Bytes();
    body_ready(request, path, std::move(call));
    return;
  }
  // The read may end after this function has returned, so the request is kept alive until the
  // callback's last line.
  g_object_ref(request);
  auto pending = std::make_shared<vnk_lib::Request>(std::move(call));
  read_body(body, [this, request, path, json, pending](auto bytes) {
    vnk_lib::Request got = std::move(*pending);
    if (!bytes) {
      reject(request, 400, bytes.error());
    } else if (!json) {
      got.body = std::move(*bytes);
      body_ready(request, path, std::move(got));
    } else {
      got.body = vnk_lib::Json::object();
      if (!bytes->empty()) {
        got.body = vnk_lib::parse_json_body({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
      }
      if (std::get<vnk_lib::Json>(got.body).is_discarded()) reject(request, 400, "the request body is not valid JSON");
      else body_ready(request, path, std::move(got));
    }
    g_object_unref(request);
  });
}

// Runs once the body is in memory. It opens uploads itself, swaps an uploaded body in where a
// command names one, and leaves the rest to handle_ipc.
void Shell::Impl::body_ready(WebKitURISchemeRequest* request, const std::string& path, vnk_lib::Request call) {
  const auto now = PartStore::Clock::now();
  if (path == "/_ipc/upload") {
    // A body in parts: {"size": bytes}; the reply names the buffer.
    const vnk_lib::Json* args = std::get_if<vnk_lib::Json>(&call.body);
    const vnk_lib::Json* size = args && args->is_object() && args->contains("size") ? &args->at("size") : nullptr;
    // Accepts whole numbers from zero up: 5 passes, while -5, 2.5 and "5" are refused before the
    // store sees them.
    if (size == nullptr || !size->is_number_unsigned()) return reject(request, 400, "missing size");
    auto ticket = bodies.open_upload(size->get<std::size_t>(), now);
    if (!ticket) return reject(request, 400, ticket.error());
    arm_sweep();
    return finish_status(request, 200, ticket_json(*ticket));
  }
  // A command whose body was sent in parts names the upload in this header; the collected bytes
  // replace whatever body came with the command itself. On other paths the header is ignored.
  if (const std::string* id = call.header(kUploadHeader); id != nullptr && path.rfind("/_ipc/cmd/", 0) == 0) {
    auto whole = bodies.take_upload(*id);
    if (!whole) return reject(request, 400, whole.error());
    call.body = std::move(*whole);
  }
  const std::string* split = call.header(kPartsHeader);
  handle_ipc(request, path, std::move(call), split != nullptr && *split == "1");
}

void Shell::Impl::serve_upload_part(WebKitURISchemeRequest* request, const std::string& address) {
  // Read straight into the upload's buffer.
  const auto where = part_address(address);
  if (!where) return reject(request, 404, "not found");
  // An upload part goes begin, read, end: begin checks the address and lends the place to write
  // to, and end must follow even after a failed read, which it is told by the missing count.
  auto slot = bodies.begin_upload_part(where->first, where->second, PartStore::Clock::now());
  if (!slot) return reject_upload_part(request, slot.error());
  // The callback may run after this function is gone, so it copies the address and holds the
  // reference to the request, which its last line drops.
  auto done = [this, request, where = *where](vnk::Expected<std::size_t, std::string> got) {
    auto put = bodies.end_upload_part(where.first, where.second, got ? std::optional(*got) : std::nullopt,
                                      PartStore::Clock::now());
    if (!put) reject_upload_part(request, put.error());
    else finish_status(request, 200, "null");
    g_object_unref(request);
  };
  g_object_ref(request);
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  // A part without a body goes through the same callback as zero bytes, so begin still gets its
  // end.
  if (body == nullptr) return done(std::size_t{0});
  read_body_into(body, slot->buffer, slot->at, slot->length, std::move(done));
}

void Shell::Impl::serve_reply_part(WebKitURISchemeRequest* request, const std::string& address) {
  const auto where = part_address(address);
  // A malformed address and a part the store does not have look the same to the page. The part
  // comes with a reference that finish_bytes uses up.
  GBytes* part = where ? bodies.take_reply_part(where->first, where->second, PartStore::Clock::now()) : nullptr;
  if (part == nullptr) return reject(request, 404, "no such reply part");
  finish_bytes(request, 200, "application/octet-stream", part);
}

PartTicket Shell::Impl::hold_reply(GBytes* whole) {
  PartTicket ticket = bodies.hold_reply(whole, PartStore::Clock::now());
  arm_sweep();
  return ticket;
}

// Runs one timer at a time, every 5 seconds, while the store holds anything. When it is empty the
// id goes back to 0, so the next upload or held reply can start the timer again.
void Shell::Impl::arm_sweep() {
  if (sweep_timer != 0) return;
  sweep_timer = g_timeout_add_seconds(5, [](gpointer p) -> gboolean {
    auto* shell = static_cast<Shell::Impl*>(p);
    shell->bodies.sweep(PartStore::Clock::now());
    if (!shell->bodies.empty()) return G_SOURCE_CONTINUE;
    shell->sweep_timer = 0;
    return G_SOURCE_REMOVE;
  }, this);
}

void Shell::Impl::handle_ipc(WebKitURISchemeRequest* request, const std::string& path, vnk_lib::Request call,
                             bool split_replies) {
  const std::string cmd = "/_ipc/cmd/";
  const std::string shell_prefix = "/_ipc/shell/";
  if (path == "/_ipc/ready") {
    // From here on deliver lets events through, until the next page load clears the flag.
    ready = true;
    finish_status(request, 200, "null");
    return;
  }
  if (path.rfind(cmd, 0) == 0) {
    call.command = vnk_lib::percent_decode(path.substr(cmd.size()));
    const std::string name = call.command;
    auto respond = responder_for(request, split_replies ? this : nullptr);
    // When no handler is set or the handler returns false, the refusal is sent here; a handler
    // that returns true has to see to the answer itself, through its copy of respond.
    if (!parts.invoke || !parts.invoke(*this, std::move(call), respond)) {
      respond(vnk_lib::Reply::reject("Command " + name + " not found"));
    }
    return;
  }
  if (path.rfind(shell_prefix, 0) == 0) {
    const std::string name = vnk_lib::percent_decode(path.substr(shell_prefix.size()));
    const std::string label = context.windows.front().label;
    if (!context.permissions.allows(label, name)) {
      reject(request, 403, name + " not allowed on window " + label);
      return;
    }
    const vnk_lib::Json* args = std::get_if<vnk_lib::Json>(&call.body);
    static const vnk_lib::Json empty = vnk_lib::Json::object();
    shell_command(name, args ? *args : empty, responder_for(request, nullptr));
    return;
  }
  reject(request, 404, "not found");
}

}  // namespace vnk_shell
