// The yardstick for the app's scheme replies: the least a WebKitGTK program
// needs to hand 32 MiB from memory to its page through a custom scheme. One
// window, a blank page at probe://app/, and two kinds of replies made straight
// from one buffer with GMemoryInputStream and their length known up front:
//   POST probe://app/whole       the whole 32 MiB
//   POST probe://app/part/<n>    2 MiB part n (the app's part size)
// and, to tell the app's reply stream from the rest of the app's path:
//   POST probe://app/app-stream  the whole 32 MiB through the app's reply stream
//   POST probe://app/cpu         CPU time so far (ms, user + system) of this
//                                process and of its descendants (WebKit's)
// It runs the script file given (an async function body, like the app's
// --vnk-test-script), prints what the script returns as JSON and exits.
//   vnk-minimal-window SCRIPT
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

#include "reply_stream.hpp"

namespace {

constexpr gsize kBodySize = 32u << 20;
constexpr gsize kPartSize = 2u << 20;

struct Probe {
  GBytes* body = nullptr;
  std::string script;
  int status = 1;
};

// The same bytes the app's benchmark writes: byte i·4096 is i mod 256.
GBytes* make_body() {
  auto* data = static_cast<guint8*>(g_malloc0(kBodySize));
  for (gsize i = 0; i < kBodySize; i += 4096) data[i] = static_cast<guint8>((i >> 12) & 255);
  return g_bytes_new_take(data, kBodySize);
}

void reply_with(WebKitURISchemeRequest* request, GInputStream* stream, gsize size, const char* type) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void reply(WebKitURISchemeRequest* request, GBytes* bytes, const char* type) {
  reply_with(request, g_memory_input_stream_new_from_bytes(bytes), g_bytes_get_size(bytes), type);
}

// CPU time (ms, user + system) of this process and of all its descendants,
// as JSON: {"self": ms, "others": ms}.
std::string cpu_ms() {
  struct Proc {
    int ppid;
    unsigned long long ticks;
  };
  std::map<int, Proc> procs;
  GDir* dir = g_dir_open("/proc", 0, nullptr);
  while (const char* name = dir ? g_dir_read_name(dir) : nullptr) {
    const int pid = std::atoi(name);
    if (pid <= 0) continue;
    gchar* text = nullptr;
    if (!g_file_get_contents(("/proc/" + std::string(name) + "/stat").c_str(), &text, nullptr, nullptr)) continue;
    const char* after = std::strrchr(text, ')');
    int ppid = 0;
    unsigned long long ut = 0, st = 0;
    if (after && std::sscanf(after + 2, "%*c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &ppid, &ut, &st) == 3)
      procs[pid] = Proc{ppid, ut + st};
    g_free(text);
  }
  if (dir) g_dir_close(dir);
  const int self = getpid();
  unsigned long long others = 0;
  for (const auto& [pid, proc] : procs) {
    for (int up = proc.ppid; up > 1;) {
      if (up == self) {
        others += proc.ticks;
        break;
      }
      auto it = procs.find(up);
      up = it == procs.end() ? 0 : it->second.ppid;
    }
  }
  const long hz = sysconf(_SC_CLK_TCK);
  const auto ms = [hz](unsigned long long ticks) { return std::to_string(ticks * 1000 / static_cast<unsigned long long>(hz)); };
  return "{\"self\":" + ms(procs[self].ticks) + ",\"others\":" + ms(others) + "}";
}

void on_scheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  const std::string path = webkit_uri_scheme_request_get_path(request);
  if (path == "/cpu") {
    const std::string text = cpu_ms();
    GBytes* json = g_bytes_new(text.data(), text.size());
    reply(request, json, "application/json");
    g_bytes_unref(json);
  } else if (path == "/whole") {
    reply(request, probe->body, "application/octet-stream");
  } else if (path == "/app-stream") {
    reply_with(request, vnk_shell::reply_stream_new(probe->body), kBodySize, "application/octet-stream");
  } else if (path.rfind("/part/", 0) == 0) {
    const gsize n = std::strtoul(path.c_str() + 6, nullptr, 10);
    const gsize at = n * kPartSize;
    if (at >= kBodySize) {
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such part");
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
      return;
    }
    GBytes* part = g_bytes_new_from_bytes(probe->body, at, MIN(kPartSize, kBodySize - at));
    reply(request, part, "application/octet-stream");
    g_bytes_unref(part);
  } else {
    static const char page[] = "<!doctype html><html><body>probe</body></html>";
    GBytes* html = g_bytes_new_static(page, sizeof page - 1);
    reply(request, html, "text/html");
    g_bytes_unref(html);
  }
}

void on_script_done(GObject* source, GAsyncResult* result, gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value == nullptr) {
    std::fprintf(stderr, "the script failed: %s\n", error ? error->message : "?");
    g_clear_error(&error);
  } else {
    char* json = jsc_value_to_json(value, 0);
    std::printf("%s\n", json ? json : "undefined");
    std::fflush(stdout);
    g_free(json);
    g_object_unref(value);
    probe->status = 0;
  }
  gtk_main_quit();
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* probe = static_cast<Probe*>(data);
  webkit_web_view_call_async_javascript_function(view, probe->script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_script_done, probe);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCRIPT\n", argv[0]);
    return 2;
  }
  Probe probe;
  gchar* text = nullptr;
  if (!g_file_get_contents(argv[1], &text, nullptr, nullptr)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  probe.script = text;
  g_free(text);
  gtk_init(&argc, &argv);
  probe.body = make_body();

  WebKitWebContext* web = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(web, "probe", on_scheme, &probe, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(web), "probe");
  WebKitSettings* settings = webkit_settings_new();
  // As the app's window in a test run: software drawing.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web, "settings", settings, nullptr));
  g_object_unref(settings);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &probe);
  webkit_web_view_load_uri(view, "probe://app/");
  gtk_widget_show_all(window);
  gtk_main();
  g_bytes_unref(probe.body);
  return probe.status;
}
