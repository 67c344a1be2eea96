/*
 * Assembles the fixed application context: package details, the one window, icons, permissions and
 * security settings. inner() collects the parts from the local helpers and puts the caller's asset
 * table in with them. The window label ties two parts together, as the permissions name the window
 * they are for.
 */
#include <cstdint>

#include "vnk_config/assets.hpp"

// Only the addresses of these two symbols matter here: the icon's bytes run from the first up to,
// but not including, the second. C linkage keeps the names unmangled, so the definitions must use
// exactly these names.
extern "C" const std::uint8_t vnk_window_icon[];
extern "C" const std::uint8_t vnk_window_icon_end[];

namespace vnk_config {

namespace {

vnk_shell::PackageInfo package() {
  // The values are matched by position, so their order has to follow the fields of PackageInfo.
  return {"Vornaki", "0.1.0", "Vornaki", "vornaki", "app.vornaki.Vornaki", {"The Vornaki developers"}};
}

vnk_shell::WindowConfig main_window() {
  vnk_shell::WindowConfig w;
  w.label = "main";
  w.content = "index.html";
  w.title = "Vornaki";
  w.width = 1440;
  w.height = 900;
  w.min_width = 1100;
  w.min_height = 700;
  w.drag_drop_handler = false;
#ifndef NDEBUG
  // Set only in builds without NDEBUG; otherwise the field keeps the default from WindowConfig.
  w.devtools = true;
#endif
  return w;
}

// Appends "area.name" for each name, so "window" with "title" becomes "window.title". Nothing is
// checked for duplicates, and an area may be added to in several calls, as granted() does for
// "window" and "app".
void add(std::vector<std::string>& out, const char* area, std::initializer_list<const char*> names) {
  for (const char* n : names) out.push_back(std::string(area) + "." + n);
}

// The shell's default core sets, plus the grants the page needs on their own.
std::vector<std::string> granted() {
  std::vector<std::string> g;
  add(g, "window", {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size",
                    "outer_size", "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated",
                    "is_resizable", "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled",
                    "title", "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors",
                    "cursor_position", "theme", "is_always_on_top", "is_skip_taskbar", "is_content_protected",
                    "toggle_maximize"});
  add(g, "window", {"set_title"});
  add(g, "app", {"quit"});
  add(g, "webview", {"get_all_webviews", "webview_position", "webview_size", "toggle_devtools"});
  add(g, "event", {"listen", "unlisten", "emit", "emit_to"});
  add(g, "app", {"version", "name", "shell_version", "identifier", "bundle_type", "register_listener",
                 "remove_listener", "supports_multiple_windows"});
  add(g, "path", {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
                  "is_absolute"});
  add(g, "image", {"new", "from_bytes", "from_path", "rgba", "size"});
  add(g, "menu", {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
                  "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled",
                  "set_enabled", "set_accelerator", "set_as_windows_menu", "set_as_help_menu", "is_checked",
                  "set_checked", "set_icon"});
  add(g, "tray", {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
                  "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click",
                  "set_icon_with_as_template"});
  add(g, "resources", {"close"});
  add(g, "dialog", {"open", "save", "message"});
  add(g, "opener", {"reveal_item_in_dir", "open_url"});
  return g;
}

}  // namespace

vnk_shell::Context inner(vnk_shell::AssetTable assets) {
  vnk_shell::Context c;
  c.package = package();
  c.windows = {main_window()};
  c.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                    "icons/icon.ico"};
  // Has to match the label set in main_window(); renaming one means renaming the other.
  c.permissions.window = "main";
  c.permissions.granted = granted();
  // The bare domain is listed beside its wildcard form, because that pattern has a dot in front of
  // the name.
  c.permissions.url_scope = {"https://vornaki.app/*", "https://vornaki.org/*", "https://*.vornaki.org/*"};
  // Start and end of the embedded icon; the size in the next line has to agree with that data.
  c.window_icon_rgba = {vnk_window_icon, vnk_window_icon_end};
  c.window_icon_size = 32;
  c.content_security_policy = std::nullopt;
  c.file_asset_protocol = false;
  c.isolation = false;
  c.assets = assets;
  return c;
}

}  // namespace vnk_config
