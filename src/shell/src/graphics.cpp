// How the window draws: on a machine without a GPU, GL is Mesa's software
// rasterizer, which draws this page's canvases slower than WebKit's own
// software path and costs a few hundred milliseconds of start-up to load
// (GTK probes GLX when it opens the display, WebKit sets up EGL in both
// processes). There the shell turns GL off before GTK starts.
#include <glob.h>

#include <cstdlib>

#include "vnk_shell/shell.hpp"

namespace vnk_shell {

namespace {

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
  setenv("GDK_GL", "disable", 0);
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  return true;
}

}  // namespace vnk_shell
