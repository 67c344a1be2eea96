// The shell's own commands: window, events, dialogs, opener, app.
#include "shell_impl.hpp"

namespace vnk_shell {

namespace {

using vnk_lib::Json;
using vnk_lib::Reply;

// Yields nothing both when the key is absent and when its value is not a string, so a caller
// treats a number like a missing argument. An empty string counts as present.
std::optional<std::string> text_arg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Only a JSON true switches a flag on; 1, "true" or an absent key all read as false.
bool flag_arg(const Json& args, const char* key) {
  const auto it = args.find(key);
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

// Callers pass the command without its prefix: "set_title" with key "title" gives "invalid args
// `title` for command `set_title`: command set_title missing required key title".
Reply missing(const std::string& command, const char* key) {
  return Reply::reject("invalid args `" + std::string(key) + "` for command `" + command + "`: command " + command +
                       " missing required key " + key);
}

// Filters are optional: without an array the chooser stays unfiltered, and entries of the wrong
// type are skipped instead of failing the whole command.
void add_filters(GtkFileChooser* chooser, const Json& args) {
  const auto it = args.find("filters");
  if (it == args.end() || !it->is_array()) return;
  for (const auto& f : *it) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.value("name", std::string()).c_str());
    if (f.contains("extensions") && f["extensions"].is_array()) {
      for (const auto& ext : f["extensions"]) {
        if (!ext.is_string()) continue;
        // Both letter cases: "*.vnk" also finds "Song.VNK".
        std::string pattern = "*.";
        // Each ASCII letter becomes a two-letter class and other characters pass through, so "mp3"
        // yields "*.[mM][pP]3".
        for (char c : ext.get<std::string>()) {
          if (g_ascii_isalpha(c)) {
            pattern += '[';
            pattern += g_ascii_tolower(c);
            pattern += g_ascii_toupper(c);
            pattern += ']';
          } else {
            pattern += c;
          }
        }
        gtk_file_filter_add_pattern(filter, pattern.c_str());
      }
    }
    // The chooser takes over the new filter's floating reference, so there is nothing to unref
    // here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// What a dialog must remember until the user answers. It lives on the heap because the function
// showing the dialog returns long before that; the response handler deletes it.
struct DialogCall {
  vnk_lib::Responder respond;
  bool multiple = false;
};

// Shows the chooser and returns at once; the reply is sent from the response handler. The page
// gets null on cancel, an array of paths when several may be chosen, and a single path otherwise.
void file_dialog(Shell::Impl& s, GtkFileChooserAction action, const Json& args, vnk_lib::Responder respond) {
  const auto title = text_arg(args, "title");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title ? title->c_str() : nullptr, s.window, action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  // Several files make sense only when opening, so a folder or save dialog ignores the flag and
  // keeps its single-path reply.
  const bool multiple = flag_arg(args, "multiple") && action == GTK_FILE_CHOOSER_ACTION_OPEN;
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (const auto path = text_arg(args, "default_path")) {
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      // A save path is split into folder and suggested name: "/music/song.vnk" starts in "/music"
      // with "song.vnk" filled in. A bare "song.vnk" has the dirname ".", which is not applied, so
      // only the name is used.
      char* dir = g_path_get_dirname(path->c_str());
      char* base = g_path_get_basename(path->c_str());
      if (g_path_is_absolute(path->c_str())) gtk_file_chooser_set_current_folder(chooser, dir);
      gtk_file_chooser_set_current_name(chooser, base);
      g_free(dir);
      g_free(base);
    } else if (g_file_test(path->c_str(), G_FILE_TEST_IS_DIR)) {
      // When opening, a default path that is not an existing directory is ignored.
      gtk_file_chooser_set_current_folder(chooser, path->c_str());
    }
  }
  add_filters(chooser, args);
  // Ownership passes to the response handler below, which frees the call after replying.
  auto* call = new DialogCall{std::move(respond), multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer p) {
    auto* c = static_cast<DialogCall*>(p);
    Json result = nullptr;
    if (response == GTK_RESPONSE_ACCEPT) {
      GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
      Json list = Json::array();
      for (GSList* n = names; n != nullptr; n = n->next) {
        // File names on Linux are arbitrary bytes while JSON text must be UTF-8, so each name is
        // converted before it enters the list.
        list.push_back(vnk_lib::lossy_utf8(static_cast<char*>(n->data)));
        g_free(n->data);
      }
      g_slist_free(names);
      // The shape follows the request, not the count: with multiple set, one chosen file still
      // arrives as an array of one.
      if (c->multiple) result = list;
      else if (!list.empty()) result = list[0];
    }
    c->respond(Reply::json(result));
    delete c;
    // Drops the reference from gtk_file_chooser_native_new; a native dialog is not a widget, so
    // gtk_widget_destroy does not apply.
    g_object_unref(d);
  }), call);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void message_dialog(Shell::Impl& s, const Json& args, vnk_lib::Responder respond) {
  const auto message = text_arg(args, "message");
  if (!message) return respond(missing("message", "message"));
  const std::string kind = text_arg(args, "kind").value_or("info");
  // Unknown kinds fall back to the info look.
  const GtkMessageType type = kind == "error" ? GTK_MESSAGE_ERROR : kind == "warning" ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO;
  // The title is the headline and the message goes below it as secondary text. The "%s" format
  // keeps percent signs in either text from being read as format directives.
  GtkWidget* dialog = gtk_message_dialog_new(s.window, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s",
                                             text_arg(args, "title").value_or(s.context.package.product_name).c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", message->c_str());
  auto* call = new DialogCall{std::move(respond), false};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer p) {
    auto* c = static_cast<DialogCall*>(p);
    // The response code is ignored, so closing the box without pressing OK also replies null.
    c->respond(Reply::json(nullptr));
    delete c;
    gtk_widget_destroy(GTK_WIDGET(d));
  }), call);
  gtk_widget_show(dialog);
}

// State for one reveal, kept until the file manager answers. The folder is held as a URI, not a
// path, ready for the launch call.
struct RevealCall {
  vnk_lib::Responder respond;
  std::string folder;
};

// Opens the folder with the default file manager and replies.
void open_folder(RevealCall* c) {
  GError* error = nullptr;
  GAppLaunchContext* launch = launch_context();
  // The error is set only when the launch fails, so its message may be read only in the failure
  // branch.
  const bool launched = g_app_info_launch_default_for_uri(c->folder.c_str(), launch, &error);
  g_object_unref(launch);
  if (launched) {
    c->respond(Reply::json(nullptr));
  } else {
    c->respond(Reply::reject(std::string("cannot show the file: ") + error->message));
    g_clear_error(&error);
  }
  // The call is consumed on both outcomes; callers must not touch it after open_folder.
  delete c;
}

// Shows the file selected in the file manager (org.freedesktop.FileManager1);
// when no file manager offers that, opens the folder holding it.
void reveal(const std::string& path, vnk_lib::Responder respond) {
  GFile* file = g_file_new_for_path(path.c_str());
  if (!g_file_query_exists(file, nullptr)) {
    g_object_unref(file);
    return respond(Reply::reject("path does not exist: " + path));
  }
  char* uri = g_file_get_uri(file);
  GFile* parent = g_file_get_parent(file);
  // The root directory has no parent, so its own URI is used as the folder.
  char* folder = parent ? g_file_get_uri(parent) : g_strdup(uri);
  // The folder is copied into a std::string, which is why the C string can be freed below while
  // the D-Bus call is still pending.
  auto* call = new RevealCall{std::move(respond), folder};
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) {
    open_folder(call);
  } else {
    const char* uris[] = {uri, nullptr};
    // Asynchronous, so the main loop keeps running. After 5000 ms without an answer the call ends
    // with an error, which leads to the folder fallback like any other failure. The variant copies
    // the URI, so freeing it below is fine.
    g_dbus_connection_call(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer p) {
          auto* c = static_cast<RevealCall*>(p);
          GError* error = nullptr;
          GVariant* v = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
          if (v == nullptr) {
            g_clear_error(&error);
            return open_folder(c);
          }
          g_variant_unref(v);
          c->respond(Reply::json(nullptr));
          delete c;
        },
        call);
    g_object_unref(bus);
  }
  g_free(uri);
  g_free(folder);
  if (parent) g_object_unref(parent);
  g_object_unref(file);
}

}  // namespace

// Matches on the full name. A branch either replies itself or moves respond into a dialog or
// reveal that replies later, so it must return straight afterwards.
void Shell::Impl::shell_command(const std::string& name, const Json& args, vnk_lib::Responder respond) {
  GtkWindow* w = window;
  // The GdkWindow is null until the widget is realized; the state then has no bits set, and
  // minimized and fullscreen read as false.
  GdkWindow* gdk = w ? gtk_widget_get_window(GTK_WIDGET(w)) : nullptr;
  const GdkWindowState state = gdk ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
  // "window.set_title" becomes "set_title" for error texts. Without a dot, npos + 1 wraps to 0 and
  // the whole name is kept.
  const std::string bare = name.substr(name.find('.') + 1);
  if (name == "window.set_title") {
    const auto title = text_arg(args, "title");
    if (!title) return respond(missing(bare, "title"));
    gtk_window_set_title(w, title->c_str());
    return respond(Reply::json(nullptr));
  }
  // GTK returns null for a title that was never set; the page gets an empty string instead.
  if (name == "window.title") return respond(Reply::json(Json(gtk_window_get_title(w) ? gtk_window_get_title(w) : "")));
  if (name == "window.inner_size") {
    int width = 0, height = 0;
    gtk_window_get_size(w, &width, &height);
    return respond(Reply::json(Json{{"width", width}, {"height", height}}));
  }
  if (name == "window.scale_factor") return respond(Reply::json(Json(gtk_widget_get_scale_factor(GTK_WIDGET(w)))));
  if (name == "window.is_maximized") return respond(Reply::json(Json(static_cast<bool>(gtk_window_is_maximized(w)))));
  if (name == "window.is_minimized") return respond(Reply::json(Json((state & GDK_WINDOW_STATE_ICONIFIED) != 0)));
  if (name == "window.is_fullscreen") return respond(Reply::json(Json((state & GDK_WINDOW_STATE_FULLSCREEN) != 0)));
  if (name == "window.is_focused") return respond(Reply::json(Json(static_cast<bool>(gtk_window_is_active(w)))));
  if (name == "window.is_visible") return respond(Reply::json(Json(static_cast<bool>(gtk_widget_is_visible(GTK_WIDGET(w))))));
  if (name == "window.toggle_maximize") {
    gtk_window_is_maximized(w) ? gtk_window_unmaximize(w) : gtk_window_maximize(w);
    return respond(Reply::json(nullptr));
  }
  if (name == "event.listen") {
    const auto event = text_arg(args, "event");
    if (!event) return respond(missing(bare, "event"));
    // One counter serves all events, so an id is never shared between two of them.
    const std::uint64_t id = next_listener++;
    listeners[*event].insert(id);
    return respond(Reply::json(Json(id)));
  }
  if (name == "event.unlisten") {
    const auto event = text_arg(args, "event");
    if (!event) return respond(missing(bare, "event"));
    const auto it = args.find("id");
    // A negative, fractional or string id is rejected just like an absent one.
    if (it == args.end() || !it->is_number_unsigned()) return respond(missing(bare, "id"));
    // Erasing an unknown id does nothing and still replies null. The set may stay behind empty, so
    // an event's key in the map does not prove that anyone listens.
    listeners[*event].erase(it->get<std::uint64_t>());
    return respond(Reply::json(nullptr));
  }
  if (name == "dialog.open") {
    const auto action = flag_arg(args, "directory") ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    return file_dialog(*this, action, args, std::move(respond));
  }
  if (name == "dialog.save") return file_dialog(*this, GTK_FILE_CHOOSER_ACTION_SAVE, args, std::move(respond));
  if (name == "dialog.message") return message_dialog(*this, args, std::move(respond));
  if (name == "opener.reveal_item_in_dir") {
    const auto path = text_arg(args, "path");
    if (!path) return respond(missing(bare, "path"));
    return reveal(*path, std::move(respond));
  }
  if (name == "opener.open_url") {
    const auto url = text_arg(args, "url");
    if (!url) return respond(missing(bare, "url"));
    // The scope check has to come before the launch, since nothing after it looks at the URL
    // again.
    if (!context.permissions.url_allowed(*url)) {
      return respond(Reply::reject("url not allowed by the opener scope: " + *url));
    }
    GAppLaunchContext* launch = launch_context();
    // No callback is given, so the null reply means the launch was requested, not that it
    // succeeded.
    g_app_info_launch_default_for_uri_async(url->c_str(), launch, nullptr, nullptr, nullptr);
    g_object_unref(launch);
    return respond(Reply::json(nullptr));
  }
  if (name == "app.quit") {
    // The reply goes out before end_quit can start the exit. Passing true marks the page as having
    // answered, as opposed to the time bound having passed.
    respond(Reply::json(nullptr));
    return end_quit(true);
  }
  if (name == "app.version") return respond(Reply::json(Json(context.package.version)));
  if (name == "app.name") return respond(Reply::json(Json(context.package.product_name)));
  if (name == "app.identifier") return respond(Reply::json(Json(context.package.identifier)));
  respond(Reply::reject(name + " is not supported"));
}

}  // namespace vnk_shell
