// How the window draws: on a machine without a GPU, GL is Mesa's software
// rasterizer, which draws this page's canvases slower than WebKit's own
// software path and costs a few hundred milliseconds of start-up to load
// (GTK probes GLX when it opens the display, WebKit sets up EGL in both
// processes). There the shell turns GL off before GTK starts, for itself
// only: applications it launches do not inherit the setting.
#include <glob.h>

#include <cstdlib>
#include <vector>

#include "shell_impl.hpp"

namespace vnk_shell {

namespace {

// The variables this process set itself (not the user's own settings).
std::vector<const char*>& set_here() {
  static std::vector<const char*> names;
  return names;
}

void set_default(const char* name, const char* value) {
  if (std::getenv(name) != nullptr) return;
  setenv(name, value, 1);
  set_here().push_back(name);
}

bool any_file(const char* pattern) {
  glob_t found{};
  const bool any = glob(pattern, GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return any;
}

}  // namespace

bool has_gpu() { return any_file("/dev/dri/renderD*") || any_file("/dev/nvidia[0-9]*"); }

bool prepare_graphics() {
  if (has_gpu()) return false;
  // A setting the user made in the environment wins.
  set_default("GDK_GL", "disable");
  set_default("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
  return true;
}

GAppLaunchContext* launch_context() {
  GdkDisplay* display = gdk_display_get_default();
  GAppLaunchContext* context = display ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display))
                                       : g_app_launch_context_new();
  for (const char* name : set_here()) g_app_launch_context_unsetenv(context, name);
  return context;
}

}  // namespace vnk_shell
