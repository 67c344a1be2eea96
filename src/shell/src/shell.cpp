// The application, its window, menus and icon, events, and the test run.
#include <cairo.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "page_scripts.hpp"
#include "shell_impl.hpp"
#include "vnk_lib/files.hpp"

namespace vnk_shell {

namespace {

// Runs the source in the top frame only and before the page's own scripts, so these can rely on
// it. The manager keeps its own reference, hence the unref.
void add_script(WebKitUserContentManager* manager, const char* source) {
  WebKitUserScript* script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// Features are switched by identifier, looked up in WebKit's own list. An identifier that this
// WebKit does not have matches nothing and is passed over, so start-up goes on without it.
void enable_feature(WebKitSettings* settings, const char* identifier) {
  WebKitFeatureList* all = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(all); ++i) {
    WebKitFeature* f = webkit_feature_list_get(all, i);
    if (g_strcmp0(webkit_feature_get_identifier(f), identifier) == 0) {
      webkit_settings_set_feature_enabled(settings, f, TRUE);
    }
  }
  webkit_feature_list_unref(all);
}

// Frames stay on the application's origin; no new windows.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // TRUE tells WebKit the decision is made; FALSE at the end leaves it to the default handling,
  // which lets the page's own addresses load.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const std::string uri = webkit_uri_request_get_uri(request);
    const bool own = uri.rfind("vnk://app/", 0) == 0;
    if (!(own || uri == "about:blank" || uri == "about:srcdoc")) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* shell = static_cast<Shell::Impl*>(self);
  if (event == WEBKIT_LOAD_STARTED) {
    // A new page does the ready handshake again.
    shell->ready = false;
    // Without this, events would still go to names the old page registered, and request_quit would
    // wait for a page that no longer listens.
    shell->listeners.clear();
  }
  // Indexed by the event, so the order has to follow WebKitLoadEvent: started 0, redirected 1,
  // committed 2, finished 3.
  static const char* names[] = {"load started", "load redirected", "load committed", "load finished"};
  startup_mark(names[event]);
  if (shell->parts.test) std::cerr << "vnk-test: " << names[event] << " after " << ms_since_start() << " ms" << std::endl;
  if (event == WEBKIT_LOAD_FINISHED && shell->parts.test) shell->start_test();
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Adding to the map takes a reference, so ours is dropped. Names are given here without "app.",
// which menus and accelerators put in front.
void action(GtkApplication* app, const char* name, GCallback callback, gpointer data) {
  GSimpleAction* a = g_simple_action_new(name, nullptr);
  g_signal_connect(a, "activate", callback, data);
  g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(a));
  g_object_unref(a);
}

// One handler serves six actions, and the action's name picks the WebKit command. The names must
// match those in install_menus, as an unknown one does nothing.
void editing(GSimpleAction* a, GVariant*, gpointer self) {
  auto* shell = static_cast<Shell::Impl*>(self);
  const char* name = g_action_get_name(G_ACTION(a));
  static const std::pair<const char*, const char*> commands[] = {
      {"undo", WEBKIT_EDITING_COMMAND_UNDO}, {"redo", WEBKIT_EDITING_COMMAND_REDO},
      {"cut", WEBKIT_EDITING_COMMAND_CUT},   {"copy", WEBKIT_EDITING_COMMAND_COPY},
      {"paste", WEBKIT_EDITING_COMMAND_PASTE}, {"select-all", WEBKIT_EDITING_COMMAND_SELECT_ALL}};
  for (const auto& [action_name, command] : commands) {
    if (g_strcmp0(name, action_name) == 0 && shell->view) webkit_web_view_execute_editing_command(shell->view, command);
  }
}

void window_action(GSimpleAction* a, GVariant*, gpointer self) {
  auto* shell = static_cast<Shell::Impl*>(self);
  if (!shell->window) return;
  const std::string name = g_action_get_name(G_ACTION(a));
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(shell->window));
  // GTK 3 has no getter for this, so the state comes from the GdkWindow, which is null until the
  // window is realized; that counts as not full screen.
  const bool full = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
  if (name == "fullscreen") full ? gtk_window_unfullscreen(shell->window) : gtk_window_fullscreen(shell->window);
  if (name == "minimize") gtk_window_iconify(shell->window);
  if (name == "maximize") {
    gtk_window_is_maximized(shell->window) ? gtk_window_unmaximize(shell->window) : gtk_window_maximize(shell->window);
  }
  // This raises delete-event rather than destroying the window outright, so on_delete starts the
  // same quit handshake as the Quit item.
  if (name == "close-window") gtk_window_close(shell->window);
}

void quit_action(GSimpleAction*, GVariant*, gpointer self) { static_cast<Shell::Impl*>(self)->request_quit(); }

// Closing the window quits, after the page has written what it holds.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* shell = static_cast<Shell::Impl*>(self);
  // FALSE lets GTK destroy the window. Before that point TRUE keeps it open, so the page is still
  // there to write its data while request_quit waits for it.
  if (shell->quitting.ending()) return FALSE;
  shell->request_quit();
  return TRUE;
}

// The lexicon's attribution and the notices of the libraries and typefaces.
constexpr const char* kLicence =
#include "notices.inc"
    ;

void about_action(GSimpleAction*, GVariant*, gpointer self) {
  auto* shell = static_cast<Shell::Impl*>(self);
  const auto& p = shell->context.package;
  gtk_show_about_dialog(shell->window, "program-name", p.product_name.c_str(), "version", p.version.c_str(),
                        "comments", "Karaoke videos from songs and their Khmer lyrics", "license", kLicence,
                        "wrap-license", TRUE, nullptr);
}

GMenu* section(std::initializer_list<std::pair<const char*, const char*>> items) {
  GMenu* m = g_menu_new();
  for (const auto& [label, act] : items) g_menu_append(m, label, act);
  return m;
}

}  // namespace

void Shell::Impl::install_menus() {
  action(app, "quit", G_CALLBACK(quit_action), this);
  action(app, "about", G_CALLBACK(about_action), this);
  for (const char* n : {"undo", "redo", "cut", "copy", "paste", "select-all"}) action(app, n, G_CALLBACK(editing), this);
  for (const char* n : {"fullscreen", "minimize", "maximize", "close-window"}) {
    action(app, n, G_CALLBACK(window_action), this);
  }
  // Editing items have no accelerators: the page keeps its own shortcuts.
  const std::pair<const char*, const char*> accels[] = {
      {"app.quit", "<Primary>q"}, {"app.close-window", "<Primary>w"}, {"app.fullscreen", "F11"}};
  for (const auto& [act, accel] : accels) {
    const char* list[] = {accel, nullptr};
    gtk_application_set_accels_for_action(app, act, list);
  }
  GMenu* bar = g_menu_new();
  auto sub = [&](const char* label, GMenu* menu) {
    g_menu_append_submenu(bar, label, G_MENU_MODEL(menu));
    g_object_unref(menu);
  };
  sub("_File", section({{"Close Window", "app.close-window"}, {"Quit", "app.quit"}}));
  sub("_Edit", section({{"Undo", "app.undo"}, {"Redo", "app.redo"}, {"Cut", "app.cut"}, {"Copy", "app.copy"},
                        {"Paste", "app.paste"}, {"Select All", "app.select-all"}}));
  sub("_View", section({{"Full Screen", "app.fullscreen"}}));
  sub("_Window", section({{"Minimize", "app.minimize"}, {"Maximize", "app.maximize"}}));
  sub("_Help", section({{"About Vornaki", "app.about"}}));
  gtk_application_set_menubar(app, G_MENU_MODEL(bar));
  g_object_unref(bar);
}

// Records the failure before quitting: failed keeps start_page and create_window from doing
// anything later, and run returns 101 in place of the loop's own status.
void Shell::Impl::fail_setup(const std::string& why) {
  std::cerr << "Failed to setup app: " << why << std::endl;
  exit_code = 101;
  failed = true;
  g_application_quit(G_APPLICATION(app));
}

// The page starts loading before the application registers and builds its
// window: the web process's launch is the longest stage of start-up, so it
// runs beside the rest of ours. The view joins the window when that exists.
void Shell::Impl::start_page() {
  // Called twice in a normal launch, first from run and then from create_window; the second call
  // finds the view and returns.
  if (view != nullptr || failed) return;
  const WindowConfig& w = context.windows.front();
  if (context.assets.find(w.content) == nullptr) return;  // create_window reports it
  WebKitWebContext* web = webkit_web_context_get_default();
  // The default web context lives as long as the process, and a scheme can be registered on it
  // once.
  static bool registered = false;
  if (!registered) {
    registered = true;
    webkit_web_context_register_uri_scheme(web, "vnk", &Impl::on_scheme, this, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(web), "vnk");
  }
  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  add_script(scripts, scripts::kEngineWorkarounds);
  if (parts.opener && parts.intercept_links) add_script(scripts, scripts::kLinkInterception);
  if (parts.dialogs) add_script(scripts, scripts::kDialogs);
  if (parts.test) add_script(scripts, scripts::kTestObserver);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, w.devtools);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  for (const char* f : {"StorageAPI", "StorageAPIEstimate", "CanvasFilters"}) enable_feature(settings, f);
  if (parts.test || software_rendering) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }

  // The page is the app's own: playback starts from keys and from its own
  // events too, not only within a pointer press.
  WebKitWebsitePolicies* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web, "settings", settings,
                                      "user-content-manager", scripts, "website-policies", policies, nullptr));
  // Held until the window takes it (or the launch hands over to another instance).
  g_object_ref_sink(view);
  g_object_unref(policies);
  g_object_unref(settings);
  g_object_unref(scripts);
  // Connected before the load is asked for, so the first "load started" and the first policy
  // question are not missed.
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  startup_mark("web view created");
  webkit_web_view_load_uri(view, ("vnk://app/" + w.content).c_str());
  startup_mark("load requested");
}

// For a launch that hands over to a running instance. Once the window exists it owns the view, so
// then nothing is done here. The destroy call cuts the widget's ties and the unref gives back the
// reference from start_page.
void Shell::Impl::drop_page() {
  if (view == nullptr || window != nullptr) return;
  gtk_widget_destroy(GTK_WIDGET(view));
  g_object_unref(view);
  view = nullptr;
}

void Shell::Impl::create_window() {
  if (window != nullptr || failed) return;
  const WindowConfig& w = context.windows.front();
  // Checked ahead of start_page, which returns without a word on a missing file and would leave
  // view null for the calls below.
  if (context.assets.find(w.content) == nullptr) {
    fail_setup("the window content " + w.content + " is not among the embedded page files");
    return;
  }
  start_page();
  startup_mark("creating the window");
  window = GTK_WINDOW(gtk_application_window_new(app));
  gtk_window_set_title(window, w.title.c_str());
  gtk_window_set_default_size(window, w.width, w.height);
  gtk_window_set_resizable(window, w.resizable);
  GdkGeometry hints{};
  hints.min_width = w.min_width;
  hints.min_height = w.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  const int n = context.window_icon_size;
  // Four bytes per pixel: an icon of size 64 must have 64 × 64 × 4 = 16,384 bytes, with rows of
  // 256. On a mismatch the icon is left out, since a shorter buffer would be read past its end.
  // The pixbuf does not copy the pixels, so they must stay in context.
  if (context.window_icon_rgba.size() == static_cast<std::size_t>(n * n * 4)) {
    GdkPixbuf* icon = gdk_pixbuf_new_from_data(context.window_icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, n, n,
                                               n * 4, nullptr, nullptr);
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
  }
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_object_unref(view);  // the window holds it now
  gtk_widget_show_all(GTK_WIDGET(window));
  gtk_window_present(window);
  startup_mark("window shown");

  if (parts.test) std::cerr << "vnk-test: window shown after " << ms_since_start() << " ms" << std::endl;
  if (!setup_done) {
    setup_done = true;
    if (parts.setup) parts.setup(*this);
  }
}

// May be called off the main thread: the strings are copied into an Event, and deliver runs on the
// main context, where the view and the listeners may be touched. The callback frees the Event.
void Shell::Impl::emit(const std::string& event, const std::string& payload_json) {
  struct Event {
    Shell::Impl* shell;
    std::string name, payload;
  };
  g_main_context_invoke(nullptr, [](gpointer p) -> gboolean {
    auto* e = static_cast<Event*>(p);
    e->shell->deliver(e->name, e->payload);
    delete e;
    return G_SOURCE_REMOVE;
  }, new Event{this, event, payload_json});
}

void Shell::Impl::deliver(const std::string& event, const std::string& payload_json) {
  // Events are dropped, not queued, while no page is ready or none listens for that name.
  if (view == nullptr || !ready) return;
  const auto it = listeners.find(event);
  if (it == listeners.end() || it->second.empty()) return;
  vnk_lib::Json detail = vnk_lib::Json::object();
  detail["event"] = event;
  // The name is quoted by dump, but the payload is pasted in as it is, so it has to be valid JSON
  // already. deliver("vnk-quit", "null") dispatches an event whose detail is
  // {"event":"vnk-quit","payload":null}.
  const std::string script = "window.dispatchEvent(new CustomEvent('vnk:event',{detail:{\"event\":" +
                             vnk_lib::dump(vnk_lib::Json(event)) + ",\"payload\":" + payload_json + "}}));";
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void Shell::Impl::request_quit() {
  const auto it = listeners.find("vnk-quit");
  // A page counts as listening only with a view, a finished ready call and a listener for this
  // event; otherwise asking would just cost the full wait.
  const bool listens = view != nullptr && ready && it != listeners.end() && !it->second.empty();
  switch (quitting.request(listens)) {
    case QuitHandshake::Step::ask_page:
      quit_asked_at = g_get_monotonic_time();
      if (parts.test) std::cerr << "vnk-test: quit asked at " << g_get_real_time() / 1000 << std::endl;
      deliver("vnk-quit", "null");
      // Bounds the wait at 2,000 ms, in case the page hangs or never answers. Its id is kept so
      // that an early answer can cancel it.
      quit_timer = g_timeout_add(kQuitWaitMs, [](gpointer p) -> gboolean {
        auto* shell = static_cast<Shell::Impl*>(p);
        // Cleared first, because returning G_SOURCE_REMOVE ends this source, and end_quit would
        // otherwise remove it a second time.
        shell->quit_timer = 0;
        shell->end_quit(false);
        return G_SOURCE_REMOVE;
      }, this);
      break;
    case QuitHandshake::Step::quit_now:
      g_application_quit(G_APPLICATION(app));
      break;
    case QuitHandshake::Step::keep_waiting:
      break;
  }
}

// Reached from the timer with false, or with true when the page has answered. settle is true only
// the first time, so quitting and the test line happen once, whichever of the two comes first.
void Shell::Impl::end_quit(bool answered) {
  if (quit_timer != 0) g_source_remove(quit_timer);
  quit_timer = 0;
  if (!quitting.settle()) return;
  if (parts.test && quit_asked_at != 0) {
    const auto ms = (g_get_monotonic_time() - quit_asked_at) / 1000;
    std::cerr << "vnk-test: quit " << (answered ? "answered by the page" : "not answered by the page") << " after "
              << ms << " ms" << std::endl;
  }
  g_application_quit(G_APPLICATION(app));
}

void Shell::Impl::raise_main_window() {
  g_main_context_invoke(nullptr, [](gpointer p) -> gboolean {
    auto* shell = static_cast<Shell::Impl*>(p);
    if (shell->window) {
      gtk_window_deiconify(shell->window);
      gtk_window_present(shell->window);
    }
    return G_SOURCE_REMOVE;
  }, this);
}

std::optional<std::string> Shell::Impl::downloads_dir() {
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return vnk_lib::downloads_folder(dir ? std::optional<std::string>(dir) : std::nullopt, g_get_home_dir());
}

// The page may load again during a test, but the script starts only after the first finished load.
void Shell::Impl::start_test() {
  static bool started = false;
  if (started) return;
  started = true;
  std::ifstream in(parts.test->script_path, std::ios::binary);
  if (!in) {
    finish_test(2, "cannot read the test script " + parts.test->script_path);
    return;
  }
  std::ostringstream body;
  body << in.rdbuf();
  std::cerr << "vnk-test: page loaded after " << ms_since_start() << " ms" << std::endl;
  // This timer is not cancelled: if the script ends first, the late call finds finish_test already
  // done and has no effect.
  g_timeout_add_seconds(parts.test->timeout_seconds, [](gpointer p) -> gboolean {
    static_cast<Shell::Impl*>(p)->finish_test(3, "the test script did not finish in time");
    return G_SOURCE_REMOVE;
  }, this);
  // The text is the body of an async function, so it can use await and its return value is the
  // result; a returned promise is waited for. The length -1 means the text ends at its null byte.
  webkit_web_view_call_async_javascript_function(
      view, body.str().c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer p) {
        auto* shell = static_cast<Shell::Impl*>(p);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value == nullptr) {
          shell->finish_test(1, std::string("the test script failed: ") + (error ? error->message : "?"));
          g_clear_error(&error);
          return;
        }
        char* json = jsc_value_to_json(value, 0);
        // Only the boolean true passes. A script that returns 1 or "true" ends with code 1, and
        // its value is printed as JSON to show why.
        const bool passed = jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
        const std::string line = json ? json : "undefined";
        g_free(json);
        g_object_unref(value);
        std::cerr << "vnk-test: script done after " << ms_since_start() << " ms" << std::endl;
        shell->finish_test(passed ? 0 : 1, line);
      },
      this);
}

// The first call decides: the script's end and its time limit may both come here, and the later
// one is ignored. The code is 0 for a pass, 1 for a failed script, 2 for a script file that cannot
// be read and 3 for a timeout.
void Shell::Impl::finish_test(int code, const std::string& line) {
  static bool finished = false;
  if (finished) return;
  finished = true;
  std::cout << line << std::endl;
  exit_code = code;
  // Without a screenshot the application ends here; otherwise the snapshot's callback ends it,
  // whether or not a picture came back, and exit_code stays as set.
  if (parts.test->screenshot_path.empty() || view == nullptr) {
    g_application_quit(G_APPLICATION(app));
    return;
  }
  webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               [](GObject* source, GAsyncResult* result, gpointer p) {
                                 auto* shell = static_cast<Shell::Impl*>(p);
                                 GError* error = nullptr;
                                 cairo_surface_t* surface =
                                     webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
                                 if (surface != nullptr) {
                                   cairo_surface_write_to_png(surface, shell->parts.test->screenshot_path.c_str());
                                   cairo_surface_destroy(surface);
                                 } else {
                                   std::cerr << "vnk-test: no screenshot: " << (error ? error->message : "?") << "\n";
                                   g_clear_error(&error);
                                 }
                                 g_application_quit(G_APPLICATION(shell->app));
                               },
                               this);
}

// The setters fill parts_ and return the builder for chaining. build moves its contents out, so a
// builder is good for one build.
Builder::Builder() : parts_(std::make_unique<Parts>()) {}
Builder::~Builder() = default;
Builder& Builder::dialog_service() { parts_->dialogs = true; return *this; }
Builder& Builder::opener_service(bool intercept_links) {
  parts_->opener = true;
  parts_->intercept_links = intercept_links;
  return *this;
}
Builder& Builder::setup(std::function<void(App&)> hook) { parts_->setup = std::move(hook); return *this; }
Builder& Builder::invoke_handler(InvokeHandler handler) { parts_->invoke = std::move(handler); return *this; }
Builder& Builder::on_open_urls(std::function<void(App&, const std::vector<std::string>&)> handler) {
  parts_->open_urls = std::move(handler);
  return *this;
}
Builder& Builder::test_run(std::optional<TestRun> run) { parts_->test = std::move(run); return *this; }

vnk::Expected<std::unique_ptr<Shell>, std::string> Builder::build(Context context) {
  // The rest of the shell takes context.windows.front() without asking, so this is the check that
  // keeps it valid.
  if (context.windows.empty()) return vnk::fail(std::string("no window is configured"));
  g_set_prgname(context.package.package_name.c_str());
  g_set_application_name(context.package.product_name.c_str());
  // Comes before GTK opens the display; the answer is stored for start_page, which turns hardware
  // acceleration off when it is true.
  const bool software = prepare_graphics();
  startup_mark("gtk init");
  if (!gtk_init_check(nullptr, nullptr)) return vnk::fail(std::string("cannot open the display"));
  startup_mark("gtk init done");
  auto impl = std::make_unique<Shell::Impl>();
  impl->software_rendering = software;
  impl->context = std::move(context);
  impl->parts = std::move(*parts_);
  return std::unique_ptr<Shell>(new Shell(std::move(impl)));
}

Shell::Shell(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Shell::~Shell() = default;

void keep_main_context() {
  // Never released: the acquisition outlives the loop and the shell.
  g_main_context_acquire(g_main_context_default());
}

int Shell::run(const std::string& program, const std::vector<std::string>& files) {
  Impl& s = *impl_;
  // With this thread owning the default context, g_main_context_invoke queues calls from other
  // threads for the main loop. Were the context free, a worker could acquire it and run GTK or
  // WebKit code on its own thread.
  keep_main_context();
  auto make = [&](GApplicationFlags flags) {
    s.app = gtk_application_new(s.context.package.identifier.c_str(), static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_OPEN | flags));
    g_signal_connect(s.app, "startup", G_CALLBACK(+[](GApplication*, gpointer p) {
      startup_mark("application startup");
      static_cast<Impl*>(p)->install_menus();
    }), &s);
    g_signal_connect(s.app, "activate", G_CALLBACK(+[](GApplication*, gpointer p) {
      auto* shell = static_cast<Impl*>(p);
      shell->create_window();
      // Also reached when a second launch activates this instance, so a window already there comes
      // forward. It is null if create_window failed.
      if (shell->window) gtk_window_present(shell->window);
    }), &s);
    g_signal_connect(s.app, "open", G_CALLBACK(+[](GApplication*, GFile** gfiles, gint n, gchar*, gpointer p) {
      auto* shell = static_cast<Impl*>(p);
      // The window comes first, so the setup hook has run before the documents are handed over.
      shell->create_window();
      std::vector<std::string> urls;
      for (gint i = 0; i < n; ++i) {
        char* uri = g_file_get_uri(gfiles[i]);
        urls.emplace_back(uri);
        g_free(uri);
      }
      if (shell->parts.open_urls) shell->parts.open_urls(*shell, urls);
    }), &s);
  };
  make(G_APPLICATION_DEFAULT_FLAGS);
  s.start_page();
  startup_mark("registering");
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(s.app), nullptr, &error)) {
    // No session bus: run on our own.
    g_clear_error(&error);
    g_object_unref(s.app);
    // A non-unique application does not look for another instance, so it becomes the main one, and
    // the view that is already loading stays in use.
    make(G_APPLICATION_NON_UNIQUE);
    g_application_register(G_APPLICATION(s.app), nullptr, nullptr);
  }
  if (g_application_get_is_remote(G_APPLICATION(s.app))) {
    // Another instance runs: hand it the documents, or bring it forward.
    s.drop_page();
    std::vector<GFile*> gfiles;
    // Paths are turned into files here because a relative one only makes sense in this process's
    // working folder.
    for (const auto& f : files) gfiles.push_back(g_file_new_for_path(f.c_str()));
    if (gfiles.empty()) g_application_activate(G_APPLICATION(s.app));
    else g_application_open(G_APPLICATION(s.app), gfiles.data(), static_cast<gint>(gfiles.size()), "");
    for (GFile* f : gfiles) g_object_unref(f);
    g_application_quit(G_APPLICATION(s.app));
    // Let the calls reach the other instance.
    GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(s.app));
    // The calls are only queued on the bus connection; ending the process now could lose them.
    if (bus) g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(s.app);
    return 0;
  }
  startup_mark("registered");
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const int status = g_application_run(G_APPLICATION(s.app), 1, argv);
  g_object_unref(s.app);
  // A code set by fail_setup or finish_test wins over the loop's status, which is 0 after a plain
  // quit.
  return s.exit_code != 0 ? s.exit_code : status;
}

}  // namespace vnk_shell
