#pragma once
// The desktop shell on WebKitGTK (4.1, GTK 3): one GtkApplication with the
// configured window, its menus and icon; the page served from the embedded
// asset table through the "vnk" scheme; commands carried on the same origin
// (see docs/ipc.md); events to the page after it says it is ready; the shell's
// own commands (window, events, dialogs, opener) behind the permission table;
// documents opened from the command line and from later launches.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vnk/expected.hpp"
#include "vnk_lib/engine.hpp"
#include "vnk_lib/ipc.hpp"
#include "vnk_shell/context.hpp"
#include "vnk_shell/startup_clock.hpp"

namespace vnk_shell {

class App : public vnk_lib::Host {};

// Handles one application command; false when the name is not one.
using InvokeHandler = std::function<bool(App&, vnk_lib::Request, vnk_lib::Responder)>;

// A test run: the page runs the script file as an async function body once
// it has loaded; the process exits with 0 when it resolves to true.
struct TestRun {
  std::string script_path;
  std::string screenshot_path;
  // Files the script may read with GET /_test/files/<name> (empty: none).
  std::string files_dir;
  // The run fails with exit status 3 when the script has not finished by then.
  unsigned timeout_seconds = 180;
};

class Shell;

class Builder {
 public:
  Builder();
  ~Builder();
  // Native open, save and message dialogs; the page's alert becomes the
  // message dialog.
  Builder& dialog_service();
  // Revealing files and opening URLs; with intercept_links, new-window link
  // clicks open in the system's browser (inside the URL scope).
  Builder& opener_service(bool intercept_links);
  // Runs once the window exists.
  Builder& setup(std::function<void(App&)> hook);
  Builder& invoke_handler(InvokeHandler handler);
  // Documents the system asks the running application to open, as URLs.
  Builder& on_open_urls(std::function<void(App&, const std::vector<std::string>&)> handler);
  Builder& test_run(std::optional<TestRun> run);

  // Fails when there is no display.
  vnk::Expected<std::unique_ptr<Shell>, std::string> build(Context context);

 private:
  friend class Shell;
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

class Shell {
 public:
  ~Shell();
  // Runs the event loop until the user quits. When another instance already
  // runs, hands it `files` (absolute paths) and returns at once. Returns the
  // exit status.
  int run(const std::string& program, const std::vector<std::string>& files);

  struct Impl;

 private:
  friend class Builder;
  explicit Shell(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Brotli stream to bytes; nullopt for a damaged stream.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> in,
                                                           std::size_t size_hint = 0);

// The content type served for an asset path.
const char* content_type(std::string_view path);

// True when the machine has a GPU device node (DRM render node or NVIDIA's).
bool has_gpu();
// Called before GTK starts: without a GPU, keeps GTK and WebKit off GL
// (unless the environment already says otherwise); true when it did.
bool prepare_graphics();

}  // namespace vnk_shell
