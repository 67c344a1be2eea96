// The floor under the app's start-up: the least a WebKitGTK program does to
// show an interactive page. One window, a page with a text field served from
// memory through a custom scheme, drawn as the app draws on this machine
// (without GL when there is no GPU, software drawing). The page marks
// "vnk-home-interactive" the way the app's home screen does: one frame after
// its field is in place. Then, like the app's test launch, it runs the script
// file given, prints its result as JSON and exits; the stages go to standard
// error as "vnk-test: <stage> after <ms> ms", counted from the exec.
//   vnk-startup-floor SCRIPT
#include <glob.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "vnk_shell/startup_clock.hpp"

namespace {

constexpr char kPage[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>floor</title></head><body>"
    "<textarea placeholder=\"lyrics\"></textarea>"
    "<script>requestAnimationFrame(() => setTimeout(() => performance.mark('vnk-home-interactive'), 0));</script>"
    "</body></html>";

struct Probe {
  std::string script;
  int status = 1;
};

void stage(const char* name) { std::fprintf(stderr, "vnk-test: %s after %.1f ms\n", name, vnk_shell::ms_since_start()); }

void on_scheme(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof kPage - 1);
  webkit_uri_scheme_response_set_content_type(response, "text/html");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void on_script_done(GObject* source, GAsyncResult* result, gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  stage("script done");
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
  static const char* names[] = {"load started", "load redirected", "load committed", "load finished"};
  stage(names[event]);
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* probe = static_cast<Probe*>(data);
  webkit_web_view_call_async_javascript_function(view, probe->script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_script_done, probe);
}

// As the app does on a machine without a GPU: GTK and WebKit stay off GL.
void prepare_graphics() {
  glob_t found{};
  const bool gpu = glob("/dev/dri/renderD*", GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  if (gpu) return;
  setenv("GDK_GL", "disable", 0);
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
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
  prepare_graphics();
  gtk_init(&argc, &argv);
  stage("gtk init done");

  WebKitWebContext* web = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(web, "floor", on_scheme, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(web), "floor");
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web, "settings", settings, nullptr));
  g_object_unref(settings);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &probe);
  webkit_web_view_load_uri(view, "floor://app/");
  gtk_widget_show_all(window);
  stage("window shown");
  gtk_main();
  return probe.status;
}
