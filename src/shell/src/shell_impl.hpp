#pragma once
// The shell's internals, shared by its source files.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "parts.hpp"
#include "quit.hpp"
#include "vnk_shell/shell.hpp"

namespace vnk_shell {

struct Builder::Parts {
  bool dialogs = false;
  bool opener = false;
  bool intercept_links = false;
  std::function<void(App&)> setup;
  InvokeHandler invoke;
  std::function<void(App&, const std::vector<std::string>&)> open_urls;
  std::optional<TestRun> test;
};

struct Shell::Impl : App {
  Context context;
  Builder::Parts parts;
  GtkApplication* app = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  bool software_rendering = false;  // no GPU: WebKit draws without GL
  bool setup_done = false;
  int exit_code = 0;
  bool failed = false;

  // Events: delivered once the page is ready, to events with listeners.
  bool ready = false;
  std::map<std::string, std::set<std::uint64_t>> listeners;
  std::uint64_t next_listener = 1;

  // Quitting: the page writes what it holds first (see quit.hpp).
  QuitHandshake quitting;
  guint quit_timer = 0;
  std::int64_t quit_asked_at = 0;  // monotonic microseconds
  void request_quit();
  // The page answered (`answered`) or the bound passed.
  void end_quit(bool answered);

  // vnk_lib::Host
  void emit(const std::string& event, const std::string& payload_json) override;
  void raise_main_window() override;
  std::optional<std::string> downloads_dir() override;

  // Main-thread parts.
  // Creates the web view and starts loading the page, before the window exists.
  void start_page();
  // Lets go of a page no window took.
  void drop_page();
  void create_window();
  void install_menus();
  void deliver(const std::string& event, const std::string& payload_json);
  void start_test();
  void finish_test(int code, const std::string& line);
  void fail_setup(const std::string& why);

  static void on_scheme(WebKitURISchemeRequest* request, gpointer self);
  void serve_asset(WebKitURISchemeRequest* request, const std::string& path, bool head);
  void serve_test_file(WebKitURISchemeRequest* request, const std::string& name);
  void serve_ipc(WebKitURISchemeRequest* request, const std::string& path);
  void body_ready(WebKitURISchemeRequest* request, const std::string& path, vnk_lib::Request call);
  void handle_ipc(WebKitURISchemeRequest* request, const std::string& path, vnk_lib::Request call,
                  bool split_replies);
  // Large bodies in parts.
  PartStore bodies;
  guint sweep_timer = 0;
  void serve_reply_part(WebKitURISchemeRequest* request, const std::string& address);
  void serve_upload_part(WebKitURISchemeRequest* request, const std::string& address);
  PartTicket hold_reply(GBytes* whole);
  void arm_sweep();
  // The shell's own commands; replies through respond.
  void shell_command(const std::string& name, const vnk_lib::Json& args, vnk_lib::Responder respond);
};

// Makes the calling (main) thread the owner of the default main context for
// the rest of the process. Replies and events from worker threads go through
// g_main_context_invoke, which runs its callback at once on the calling thread
// when no thread owns the context: after the main loop has ended, a job
// finishing during the exit would finish its WebKit request, or reach the
// shell being destroyed, on a worker thread. Owned, they only queue.
void keep_main_context();

// For launching other applications: the display's launch context, without
// the graphics settings prepare_graphics made for this process. Unref it.
GAppLaunchContext* launch_context();

// Finishes a scheme request on the main thread, from any thread; with `split`,
// a large raw reply is held there and fetched in parts.
vnk_lib::Responder responder_for(WebKitURISchemeRequest* request, Shell::Impl* split);
void finish_status(WebKitURISchemeRequest* request, int status, const std::string& json_text);
void finish_bytes(WebKitURISchemeRequest* request, int status, const char* type, GBytes* body);

}  // namespace vnk_shell
