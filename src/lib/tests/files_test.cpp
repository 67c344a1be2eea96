#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <csignal>
#include <thread>

#include "test_host.hpp"
#include "vnk_lib/files.hpp"

namespace vnk_lib {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/vnk-files-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

Bytes bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(VnkPath, PassesAndFails) {
  for (const char* ok : {"song.vnk", "Song.VNK", "a/b.Vnk", "archive.tar.vnk", "song.vnk/", "/x/y.vnk"}) {
    EXPECT_TRUE(vnk_path(ok)) << ok;
  }
  for (const char* bad : {"song.vnkx", "song.vn", "song", ".vnk", "song.vnk.bak", "", "..", "a/..", "vnk"}) {
    auto r = vnk_path(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().chain(), "Vornaki projects end in .vnk");
  }
}

TEST(FileName, LastNormalComponent) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"../exports/clip.mp4", "clip.mp4"}, {"clip.mp4", "clip.mp4"}, {"a/b/", "b"}, {"a/.", "a"},
      {"", std::nullopt}, {"..", std::nullopt}, {".", std::nullopt}, {"/", std::nullopt},
      {"a/..", std::nullopt}, {"...", "..."}, {"ក.mp4", "ក.mp4"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(file_name(in), out) << in;
}

TEST(WriteProject, GoesThroughThePartFileAndReplacesTheTarget) {
  TempDir dir;
  EXPECT_EQ(part_path(dir / "Song.VNK"), dir / "Song.vnk.part");
  EXPECT_EQ(part_path("Song.vnk"), "Song.vnk.part");
  put(dir / "Song.VNK", "old");
  ASSERT_TRUE(write_project(dir / "Song.VNK", bytes("new bytes")));
  EXPECT_EQ(slurp(dir / "Song.VNK"), "new bytes");
  EXPECT_FALSE(fs::exists(dir / "Song.vnk.part"));
  auto back = read_project(dir / "Song.VNK");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, bytes("new bytes"));
}

TEST(WriteProject, MissingFolderFailsWithTheSystemTextAndCreatesNothing) {
  TempDir dir;
  auto r = write_project(dir / "nope/Song.vnk", bytes("x"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chain(), "No such file or directory (os error 2)");
  EXPECT_TRUE(fs::is_empty(dir.path));
  auto missing = read_project(dir / "gone.vnk");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().chain(), "No such file or directory (os error 2)");
  auto nul = read_project(std::string("a\0b.vnk", 7));
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error().chain(), "file name contained an unexpected NUL byte");
}

TEST(WriteProject, AProcessKilledBeforeTheRenameLeavesTheTargetWhole) {
  TempDir dir;
  const std::string target = dir / "Song.vnk";
  put(target, "the old project");
  const Bytes big(64 << 20, 'n');
  // Kill writers at different moments: the target is always one whole
  // version, the old one or the new one.
  for (int delay_ms : {1, 5, 20, 60}) {
    const pid_t child = ::fork();
    if (child == 0) {
      for (;;) (void)write_project(target, big);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string got = slurp(target);
    EXPECT_TRUE(got == "the old project" || (got.size() == big.size() && got.find_first_not_of('n') == std::string::npos))
        << "size " << got.size() << " after " << delay_ms << " ms";
  }
  // The next write goes through the same temporary file and completes.
  ASSERT_TRUE(write_project(target, bytes("the new project")));
  EXPECT_EQ(slurp(target), "the new project");
}

TEST(WriteProject, ConcurrentWritesOfOneTargetNeverMix) {
  TempDir dir;
  const std::string target = dir / "Song.vnk";
  std::vector<std::thread> writers;
  for (char c : std::string("abcdefgh")) {
    writers.emplace_back([&, c] { ASSERT_TRUE(write_project(target, Bytes(1 << 20, static_cast<std::uint8_t>(c)))); });
  }
  for (auto& t : writers) t.join();
  const std::string got = slurp(target);
  ASSERT_EQ(got.size(), 1u << 20);
  EXPECT_EQ(got.find_first_not_of(got[0]), std::string::npos);
}

TEST(SaveDownload, NeverOverwrites) {
  TempDir dir;
  put(dir / "clip.mp4", "1");
  put(dir / "clip (2).mp4", "2");
  auto r = save_download(dir.path.string(), "clip.mp4", bytes("3"));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, dir / "clip (3).mp4");
  EXPECT_EQ(slurp(dir / "clip.mp4"), "1");
  const std::pair<const char*, const char*> names[] = {
      {"README", "README (2)"}, {"archive.tar.gz", "archive.tar (2).gz"}, {".profile", ".profile (2)"}};
  for (const auto& [name, second] : names) {
    ASSERT_TRUE(save_download(dir.path.string(), name, bytes("a")));
    auto again = save_download(dir.path.string(), name, bytes("b"));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, dir / second);
    EXPECT_EQ(slurp(*again), "b");
  }
}

TEST(SaveDownload, DanglingLinkAndFailures) {
  TempDir dir;
  fs::create_symlink(dir / "nowhere", dir / "x.txt");
  auto r = save_download(dir.path.string(), "x.txt", bytes("z"));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, dir / "x (2).txt");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  auto unknown = save_download(std::nullopt, "a.txt", bytes("z"));
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().chain(), "unknown path");
  auto no_folder = save_download(dir / "missing", "a.txt", bytes("z"));
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error().chain(), "No such file or directory (os error 2)");
}

TEST(SaveDownload, SimultaneousSavesOfOneNameGiveSeparateFiles) {
  TempDir dir;
  std::vector<std::string> paths(16);
  std::vector<std::thread> savers;
  for (int i = 0; i < 16; ++i) {
    savers.emplace_back([&, i] {
      auto r = save_download(dir.path.string(), "same.wav", Bytes(1000, static_cast<std::uint8_t>(i)));
      ASSERT_TRUE(r);
      paths[static_cast<std::size_t>(i)] = *r;
    });
  }
  for (auto& t : savers) t.join();
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end());
  for (int i = 0; i < 16; ++i) {
    // Every file holds exactly one saver's bytes.
    const std::string got = slurp(paths[static_cast<std::size_t>(i)]);
    ASSERT_EQ(got.size(), 1000u);
    EXPECT_EQ(got.find_first_not_of(got[0]), std::string::npos);
  }
}

TEST(OpenedDocuments, QueueKeepsVnkPathsInOrderAndRaisesOnce) {
  Engine engine;
  testing::RecordingHost host;
  queue_open(engine, host, {"song.vnk", "notes.txt", "Other.VNK"});
  EXPECT_EQ(host.take_events(), (std::vector<std::pair<std::string, std::string>>{{"vnk-opened", "null"}}));
  EXPECT_EQ(host.raised, 1);
  queue_open(engine, host, {"notes.txt"});
  queue_open(engine, host, {});
  EXPECT_TRUE(host.take_events().empty());
  EXPECT_EQ(host.raised, 1);
  queue_open(engine, host, {"song.vnk"});
  EXPECT_EQ(opened_files(engine), (std::vector<std::string>{"song.vnk", "Other.VNK", "song.vnk"}));
  EXPECT_TRUE(opened_files(engine).empty());
}

TEST(OpenedDocuments, FileUrlsBecomePaths) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"file:///Users/me/My%20Song.vnk", "/Users/me/My Song.vnk"},
      {"file://localhost/Users/me/My%20Song.vnk", "/Users/me/My Song.vnk"},
      {"file://other/Users/me/My%20Song.vnk", std::nullopt},
      {"mailto:me@example.com", std::nullopt},
      {"file:///x", "/x"},
      {"file:///a/%E1%9E%80.vnk", "/a/\u1780.vnk"},
      {"file:///a/%FF.vnk", "/a/\uFFFD.vnk"},
      {"file:///a%2Fb.vnk", "/a/b.vnk"},
  };
  for (const auto& [url, path] : cases) EXPECT_EQ(url_to_path(url), path) << url;
}

}  // namespace
}  // namespace vnk_lib
