// The "vnk" scheme: page files from the asset table, commands under /_ipc/.
#include <libsoup/soup.h>

#include <cstring>

#include "shell_impl.hpp"

namespace vnk_shell {

namespace {

constexpr const char* kOrigin = "vnk://app";
constexpr std::size_t kReadChunk = 4 << 20;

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

GBytes* bytes_of(vnk_lib::Bytes bytes) {
  auto* owned = new vnk_lib::Bytes(std::move(bytes));
  return g_bytes_new_with_free_func(owned->data(), owned->size(),
                                    [](gpointer p) { delete static_cast<vnk_lib::Bytes*>(p); }, owned);
}

GBytes* bytes_of(const std::string& text) { return g_bytes_new(text.data(), text.size()); }

// One asynchronous body read in large chunks, then the call goes on.
struct BodyRead {
  Shell::Impl* shell;
  WebKitURISchemeRequest* request;
  std::string path;
  vnk_lib::Request call;
  std::string content_type;
  GInputStream* stream;
  vnk_lib::Bytes body;
};

void read_more(BodyRead* read);

void on_chunk(GObject* source, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<BodyRead*>(data);
  GError* error = nullptr;
  GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
  if (chunk == nullptr) {
    finish_status(read->request, 400, vnk_lib::dump(vnk_lib::Json(std::string("cannot read the request body: ") +
                                                                   (error ? error->message : "?"))));
    g_clear_error(&error);
    g_object_unref(read->stream);
    g_object_unref(read->request);
    delete read;
    return;
  }
  gsize n = 0;
  const auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk, &n));
  if (n > 0) {
    read->body.insert(read->body.end(), p, p + n);
    g_bytes_unref(chunk);
    read_more(read);
    return;
  }
  g_bytes_unref(chunk);
  g_object_unref(read->stream);
  if (read->content_type.rfind("application/json", 0) != 0) {
    read->call.body = std::move(read->body);
  } else {
    read->call.body = vnk_lib::Json::object();
    if (!read->body.empty()) {
      auto parsed = vnk_lib::Json::parse(read->body.begin(), read->body.end(), nullptr, false);
      if (parsed.is_discarded()) {
        finish_status(read->request, 400, vnk_lib::dump(vnk_lib::Json("the request body is not valid JSON")));
        g_object_unref(read->request);
        delete read;
        return;
      }
      read->call.body = std::move(parsed);
    }
  }
  read->shell->handle_ipc(read->request, read->path, std::move(read->call), read->content_type);
  g_object_unref(read->request);
  delete read;
}

void read_more(BodyRead* read) {
  g_input_stream_read_bytes_async(read->stream, kReadChunk, G_PRIORITY_DEFAULT, nullptr, on_chunk, read);
}

}  // namespace

void finish_bytes(WebKitURISchemeRequest* request, int status, const char* type, GBytes* body) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason(status));
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

void finish_status(WebKitURISchemeRequest* request, int status, const std::string& json_text) {
  finish_bytes(request, status, "application/json", bytes_of(json_text));
}

vnk_lib::Responder responder_for(WebKitURISchemeRequest* request) {
  g_object_ref(request);
  // The request is released with the last copy of the responder.
  auto held = std::shared_ptr<WebKitURISchemeRequest>(request, [](WebKitURISchemeRequest* r) {
    g_main_context_invoke(nullptr, [](gpointer p) -> gboolean { g_object_unref(p); return G_SOURCE_REMOVE; }, r);
  });
  return [held](vnk_lib::Reply reply) {
    struct Done {
      std::shared_ptr<WebKitURISchemeRequest> request;
      vnk_lib::Reply reply;
    };
    auto* done = new Done{held, std::move(reply)};
    g_main_context_invoke(nullptr, [](gpointer p) -> gboolean {
      auto* d = static_cast<Done*>(p);
      WebKitURISchemeRequest* r = d->request.get();
      switch (d->reply.kind) {
        case vnk_lib::Reply::Kind::Value:
          finish_bytes(r, 200, "application/json", bytes_of(d->reply.text));
          break;
        case vnk_lib::Reply::Kind::Raw:
          finish_bytes(r, 200, "application/octet-stream", bytes_of(std::move(d->reply.bytes)));
          break;
        case vnk_lib::Reply::Kind::Reject:
          finish_status(r, 400, vnk_lib::dump(vnk_lib::Json(d->reply.text)));
          break;
      }
      delete d;
      return G_SOURCE_REMOVE;
    }, done);
  };
}

void Shell::Impl::on_scheme(WebKitURISchemeRequest* request, gpointer self) {
  auto* shell = static_cast<Shell::Impl*>(self);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const char* method_c = webkit_uri_scheme_request_get_http_method(request);
  const std::string method = method_c ? method_c : "GET";
  const std::string prefix = std::string(kOrigin) + "/";
  if (uri.rfind(prefix, 0) != 0) {
    finish_status(request, 404, vnk_lib::dump(vnk_lib::Json("not found")));
    return;
  }
  std::string path = uri.substr(prefix.size() - 1);
  path = path.substr(0, path.find_first_of("?#"));
  if (path.rfind("/_ipc/", 0) == 0) {
    if (method != "POST") {
      finish_status(request, 405, vnk_lib::dump(vnk_lib::Json("commands are sent with POST")));
      return;
    }
    shell->serve_ipc(request, path);
    return;
  }
  if (method != "GET" && method != "HEAD") {
    finish_status(request, 405, vnk_lib::dump(vnk_lib::Json("page files are read with GET")));
    return;
  }
  shell->serve_asset(request, path, method == "HEAD");
}

void Shell::Impl::serve_asset(WebKitURISchemeRequest* request, const std::string& path, bool head) {
  std::string key = vnk_lib::percent_decode(path.substr(1));
  if (key.empty()) key = context.windows.front().content;
  const Asset* asset = context.assets.find(key);
  if (asset == nullptr) {
    finish_status(request, 404, vnk_lib::dump(vnk_lib::Json("not found")));
    return;
  }
  auto plain = brotli_decompress(asset->brotli, asset->size);
  if (!plain) {
    finish_status(request, 404, vnk_lib::dump(vnk_lib::Json("damaged page file")));
    return;
  }
  if (head) plain->clear();
  finish_bytes(request, 200, content_type(key), bytes_of(std::move(*plain)));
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
    finish_status(request, 403, vnk_lib::dump(vnk_lib::Json("request from another origin refused")));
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
  for (auto& c : type) c = static_cast<char>(g_ascii_tolower(c));
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (body == nullptr) {
    if (type.rfind("application/json", 0) == 0) call.body = vnk_lib::Json::object();
    else call.body = vnk_lib::Bytes();
    handle_ipc(request, path, std::move(call), type);
    return;
  }
  g_object_ref(request);
  auto* read = new BodyRead{this, request, path, std::move(call), type, body, {}};
  if (headers != nullptr) {
    const goffset length = soup_message_headers_get_content_length(headers);
    if (length > 0) read->body.reserve(static_cast<std::size_t>(length));
  }
  read_more(read);
}

void Shell::Impl::handle_ipc(WebKitURISchemeRequest* request, const std::string& path, vnk_lib::Request call,
                             std::string) {
  const std::string cmd = "/_ipc/cmd/";
  const std::string shell_prefix = "/_ipc/shell/";
  if (path == "/_ipc/ready") {
    ready = true;
    finish_status(request, 200, "null");
    return;
  }
  if (path.rfind(cmd, 0) == 0) {
    call.command = vnk_lib::percent_decode(path.substr(cmd.size()));
    const std::string name = call.command;
    auto respond = responder_for(request);
    if (!parts.invoke || !parts.invoke(*this, std::move(call), respond)) {
      respond(vnk_lib::Reply::reject("Command " + name + " not found"));
    }
    return;
  }
  if (path.rfind(shell_prefix, 0) == 0) {
    const std::string name = vnk_lib::percent_decode(path.substr(shell_prefix.size()));
    const std::string label = context.windows.front().label;
    if (!context.permissions.allows(label, name)) {
      finish_status(request, 403, vnk_lib::dump(vnk_lib::Json(name + " not allowed on window " + label)));
      return;
    }
    const vnk_lib::Json* args = std::get_if<vnk_lib::Json>(&call.body);
    static const vnk_lib::Json empty = vnk_lib::Json::object();
    shell_command(name, args ? *args : empty, responder_for(request));
    return;
  }
  finish_status(request, 404, vnk_lib::dump(vnk_lib::Json("not found")));
}

}  // namespace vnk_shell
