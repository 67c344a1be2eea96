#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "vnk_config/assets.hpp"
#include "vnk_lib/documents.hpp"
#include "vnk_shell/shell.hpp"
#include "../src/shell_impl.hpp"

namespace vnk_shell {
namespace {

TEST(UrlScope, HostsMatchExactlyOrAsSubdomains) {
  const Context c = vnk_config::inner(vnk_config::asset_table());
  const std::pair<const char*, bool> cases[] = {
      {"https://vornaki.app/", true},        {"https://vornaki.app/docs?x=1", true},
      {"https://vornaki.app", true},         {"http://vornaki.app/", false},
      {"https://www.vornaki.org/help", true}, {"https://vornaki.org/help", true},
      {"https://a.b.vornaki.org/", true},    {"https://evilvornaki.org/", false},
      {"https://.vornaki.org/", false},       {"https://example.com/", false},
      {"https://example.com/x.vornaki.org/", false}, {"https://vornaki.app@example.com/", false},
      {"https://vornaki.app:8443/", false},  {"mailto:me@vornaki.app", false},
      {"https://example.com/?https://vornaki.app/", false}};
  for (const auto& [url, ok] : cases) EXPECT_EQ(c.permissions.url_allowed(url), ok) << url;
}

TEST(Context, WindowPermissionsAndIcon) {
  const Context c = vnk_config::inner(vnk_config::asset_table());
  EXPECT_EQ(c.package.product_name, "Vornaki");
  EXPECT_EQ(c.package.version, "0.1.0");
  ASSERT_EQ(c.windows.size(), 1u);
  const WindowConfig& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Vornaki");
  EXPECT_EQ(w.width, 1440);
  EXPECT_EQ(w.height, 900);
  EXPECT_EQ(w.min_width, 1100);
  EXPECT_EQ(w.min_height, 700);
  EXPECT_FALSE(w.drag_drop_handler);
  EXPECT_EQ(c.permissions.granted.size(), 99u);
  EXPECT_TRUE(c.permissions.allows("main", "window.set_title"));
  EXPECT_TRUE(c.permissions.allows("main", "app.quit"));
  EXPECT_TRUE(c.permissions.allows("main", "dialog.save"));
  EXPECT_FALSE(c.permissions.allows("main", "window.set_size"));
  EXPECT_FALSE(c.permissions.allows("main", "dialog.confirm"));
  EXPECT_FALSE(c.permissions.allows("other", "window.set_title"));
  EXPECT_EQ(c.window_icon_rgba.size(), 4096u);
  EXPECT_EQ(c.bundle_icons.size(), 5u);
  EXPECT_FALSE(c.file_asset_protocol);
  EXPECT_FALSE(c.content_security_policy.has_value());
}

TEST(Assets, EveryEmbeddedFileDecompressesToItsSize) {
  const AssetTable t = vnk_config::asset_table();
  ASSERT_NE(t.find("index.html"), nullptr);
  EXPECT_EQ(t.find("missing.js"), nullptr);
  for (const Asset& a : t.assets) {
    auto plain = brotli_decompress(a.brotli, a.size);
    ASSERT_TRUE(plain) << a.path;
    EXPECT_EQ(plain->size(), a.size) << a.path;
  }
  for (std::size_t i = 1; i < t.assets.size(); ++i) EXPECT_LT(t.assets[i - 1].path, t.assets[i].path);
}

TEST(Brotli, RoundTripAndDamage) {
  std::string text(100000, 'k');
  for (std::size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
  std::vector<std::uint8_t> packed(BrotliEncoderMaxCompressedSize(text.size()));
  std::size_t n = packed.size();
  ASSERT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &n, packed.data()));
  packed.resize(n);
  auto plain = brotli_decompress(packed, 16);  // a small hint grows as needed
  ASSERT_TRUE(plain);
  EXPECT_EQ(std::string(plain->begin(), plain->end()), text);
  packed.resize(n / 2);
  EXPECT_FALSE(brotli_decompress(packed));
  const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5};
  EXPECT_FALSE(brotli_decompress(junk));
}

TEST(ContentTypes, ByExtension) {
  EXPECT_STREQ(content_type("index.html"), "text/html; charset=utf-8");
  EXPECT_STREQ(content_type("assets/app.js"), "text/javascript; charset=utf-8");
  EXPECT_STREQ(content_type("fonts/a.woff2"), "font/woff2");
  EXPECT_STREQ(content_type("blob"), "application/octet-stream");
}

// Without a GPU the shell keeps GTK and WebKit off GL, but a setting the
// user made in the environment stays as it is, and applications the shell
// launches do not inherit what it set for itself.
TEST(Graphics, UserSettingsWinAndLaunchedAppsDoNotInherit) {
  setenv("GDK_GL", "always", 1);
  unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  const bool software = prepare_graphics();
  EXPECT_EQ(software, !has_gpu());
  EXPECT_STREQ(std::getenv("GDK_GL"), "always");
  if (software) {
    EXPECT_STREQ(std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER"), "1");
  } else {
    EXPECT_EQ(std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER"), nullptr);
  }
  GAppLaunchContext* launch = launch_context();
  char** env = g_app_launch_context_get_environment(launch);
  EXPECT_STREQ(g_environ_getenv(env, "GDK_GL"), "always");
  EXPECT_EQ(g_environ_getenv(env, "WEBKIT_DISABLE_DMABUF_RENDERER"), nullptr);
  g_strfreev(env);
  g_object_unref(launch);
  unsetenv("GDK_GL");
  unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
}

// A second launch hands its documents over as files made from the paths it
// converted; the running instance reads them back from their URLs. Both ends
// must agree, so that one document is one path whichever launch opened it.
TEST(Documents, ASecondLaunchHandsOverThePathsTheFirstWouldQueue) {
  const char* args[] = {"song.vnk", "./sub/../My Song.vnk", "file:///a/b%20c.vnk", "file://localhost/x/../y.vnk",
                        "\u1780.vnk", "100%.vnk", "what?.vnk", "#1.vnk", "//net/x.vnk", "a//b/./c.vnk/",
                        "caf\xC3.vnk", "/tmp/x:y.vnk"};
  for (const char* arg : args) {
    const auto path = vnk_lib::document_path(arg, "/w/d");
    ASSERT_TRUE(path) << arg;
    GFile* file = g_file_new_for_path(path->c_str());
    char* uri = g_file_get_uri(file);
    EXPECT_EQ(vnk_lib::url_to_path(uri), path) << arg << " went as " << uri;
    g_free(uri);
    g_object_unref(file);
  }
}

// A reply from a worker thread once the main loop has ended: without an owner
// the default context runs it right on the worker (the fault: WebKit's request
// finished on a worker while the process exits); kept, it only queues, and
// runs on the main thread if the context is ever iterated again.
TEST(MainContext, ReplyFromAWorkerAfterTheLoopNeverRunsOnTheWorker) {
  struct Probe {
    std::thread::id ran_on;
    int runs = 0;
  };
  auto post_from_worker = [](Probe& probe) {
    std::thread([&probe] {
      g_main_context_invoke(nullptr, [](gpointer p) -> gboolean {
        auto* seen = static_cast<Probe*>(p);
        seen->ran_on = std::this_thread::get_id();
        ++seen->runs;
        return G_SOURCE_REMOVE;
      }, &probe);
    }).join();
  };
  Probe unowned;
  post_from_worker(unowned);
  ASSERT_EQ(unowned.runs, 1);
  EXPECT_NE(unowned.ran_on, std::this_thread::get_id());

  keep_main_context();
  Probe kept;
  post_from_worker(kept);
  EXPECT_EQ(kept.runs, 0);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(kept.runs, 1);
  EXPECT_EQ(kept.ran_on, std::this_thread::get_id());
  g_main_context_release(g_main_context_default());  // this test's own acquisition
}

TEST(StartupClock, CountsFromTheProcessStart) {
  const double a = ms_since_start();
  const double b = ms_since_start();
  EXPECT_GT(a, 0.0);
  EXPECT_LT(a, 10 * 60e3);
  EXPECT_GE(b, a);
}

}  // namespace
}  // namespace vnk_shell
