/*
 * Checks the storing and reading of projects, the saving of downloads and the handling of opened
 * documents, mostly against real files in a fresh temporary folder. Project writes are expected to
 * build a temporary file beside the target and then rename it, so the tests look at both the
 * target's bytes and the folder's listing. Download saves must instead pick a free numbered name.
 * Forked children and threads stand for crashes, full disks and competing writers, while the path
 * and URL rules are checked through tables of inputs and results.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <csignal>
#include <thread>
#include <algorithm>

#include "test_host.hpp"
#include "vnk_lib/documents.hpp"
#include "vnk_lib/files.hpp"

namespace vnk_lib {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each object, removed with its contents when the object goes out of
// scope. Links inside are removed as links, and their targets stay untouched.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/vnk-files-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// Gives an empty string when the file cannot be opened, so a comparison with non-empty text also
// proves that the file exists.
std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

Bytes bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Names in the folder, sorted.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  // Directory iteration includes names that begin with a dot, so a leftover temporary file shows
  // up here. Its order is unspecified, hence the sort.
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(VnkPath, PassesAndFails) {
  for (const char* ok : {"song.vnk", "Song.VNK", "a/b.Vnk", "archive.tar.vnk", "song.vnk/", "/x/y.vnk"}) {
    EXPECT_TRUE(vnk_path(ok)) << ok;
  }
  // ".vnk" fails because a name that only begins with a dot has no extension, and "a/.." because
  // it has no last component that is a name.
  for (const char* bad : {"song.vnkx", "song.vn", "song", ".vnk", "song.vnk.bak", "", "..", "a/..", "vnk"}) {
    auto r = vnk_path(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().chain(), "Vornaki projects end in .vnk");
  }
}

TEST(FileName, LastNormalComponent) {
  // A trailing slash or "." is skipped, so "a/." gives "a", but a final ".." gives nothing. Three
  // dots are an ordinary name.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"../exports/clip.mp4", "clip.mp4"}, {"clip.mp4", "clip.mp4"}, {"a/b/", "b"}, {"a/.", "a"},
      {"", std::nullopt}, {"..", std::nullopt}, {".", std::nullopt}, {"/", std::nullopt},
      {"a/..", std::nullopt}, {"...", "..."}, {"ក.mp4", "ក.mp4"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(file_name(in), out) << in;
}

TEST(WriteProject, TemporaryNamesLieBesideTheTargetAndFitTheFileSystem) {
  // The same last component as vnk_path reads it, whatever follows it.
  const std::pair<std::string, std::string> cases[] = {
      {"/tmp/x/Song.VNK", "/tmp/x/.Song.t.vnk.part"},
      {"Song.vnk", ".Song.t.vnk.part"},
      {"dir/song.vnk/.", "dir/.song.t.vnk.part"},
      {"dir/song.vnk/", "dir/.song.t.vnk.part"},
      {"dir//song.vnk//./", "dir//.song.t.vnk.part"},
      {"a.tar.vnk", ".a.tar.t.vnk.part"},
      {std::string(251, 'a') + ".vnk", "." + std::string(243, 'a') + ".t.vnk.part"},
      {"\u1780" + std::string(248, 'a') + ".vnk", ".\u1780" + std::string(240, 'a') + ".t.vnk.part"},
  };
  // A name may take 255 bytes. With the token "t", the dots, the token and ".vnk.part" take 12,
  // which leaves 243 for the stem; the 16-character token leaves 228.
  for (const auto& [path, part] : cases) {
    EXPECT_EQ(part_path(path, "t"), part) << path;
    EXPECT_LE(file_name(part_path(path, "0123456789abcdef"))->size(), 255u) << path;
  }
  // A cut never splits a letter: the stem has room for 228 bytes, "a" and
  // 75 three-byte letters.
  std::string khmer;
  for (int i = 0; i < 80; ++i) khmer += "\u1780";
  // 1 + 75 * 3 is 226 bytes; a 76th letter would reach 229, so two of the 228 bytes stay unused.
  const std::string part = *file_name(part_path("a" + khmer + ".vnk", "0123456789abcdef"));
  EXPECT_EQ(part, ".a" + khmer.substr(0, 3 * 75) + ".0123456789abcdef.vnk.part");
}

TEST(WriteProject, GoesThroughATemporaryFileAndReplacesTheTarget) {
  TempDir dir;
  put(dir / "Song.VNK", "old");
  ASSERT_TRUE(write_project(dir / "Song.VNK", bytes("new bytes")));
  EXPECT_EQ(slurp(dir / "Song.VNK"), "new bytes");
  EXPECT_EQ(listing(dir.path), std::vector<std::string>{"Song.VNK"}) << "no temporary file left";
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
  // The explicit length keeps the NUL inside the string; built from the bare literal, it would end
  // after "a". Such a name must be refused, since a system call would see only the part before the
  // NUL.
  auto nul = read_project(std::string("a\0b.vnk", 7));
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error().chain(), "file name contained an unexpected NUL byte");
}

TEST(WriteProject, AProcessKilledBeforeTheRenameLeavesTheTargetWhole) {
  TempDir dir;
  const std::string target = dir / "Song.vnk";
  put(target, "the old project");
  // 64 MiB makes a write last long enough for a kill to be likely to land in the middle of it.
  const Bytes big(64 << 20, 'n');
  // Kill writers at different moments: the target is always one whole
  // version, the old one or the new one.
  for (int delay_ms : {1, 5, 20, 60}) {
    const pid_t child = ::fork();
    if (child == 0) {
      // The child never leaves this loop by itself, so it cannot go on with the test or run the
      // TempDir destructor on the folder the parent still uses.
      for (;;) (void)write_project(target, big);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the child ended by a signal and did not exit by itself.
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string got = slurp(target);
    // After an earlier round the target may already hold the new version, so both are accepted
    // each time. A partial file would have only 'n' bytes but the wrong size.
    EXPECT_TRUE(got == "the old project" || (got.size() == big.size() && got.find_first_not_of('n') == std::string::npos))
        << "size " << got.size() << " after " << delay_ms << " ms";
  }
  // The next write completes.
  ASSERT_TRUE(write_project(target, bytes("the new project")));
  EXPECT_EQ(slurp(target), "the new project");
}

TEST(WriteProject, ConcurrentWritesOfOneTargetNeverMix) {
  TempDir dir;
  const std::string target = dir / "Song.vnk";
  std::vector<std::thread> writers;
  for (char c : std::string("abcdefgh")) {
    // The letter is captured by value because the loop variable changes while the threads run.
    // Each writer fills its 1 MiB with one letter.
    writers.emplace_back([&, c] { ASSERT_TRUE(write_project(target, Bytes(1 << 20, static_cast<std::uint8_t>(c)))); });
  }
  for (auto& t : writers) t.join();
  const std::string got = slurp(target);
  ASSERT_EQ(got.size(), 1u << 20);
  // Any of the eight writers may come last, so the check is only that all bytes equal the first
  // one.
  EXPECT_EQ(got.find_first_not_of(got[0]), std::string::npos);
}

TEST(WriteProject, NeverWritesThroughOrOverAnExistingFile) {
  // What already lies under the names a writer might use for its temporary
  // file: a link to another file, or an ordinary file.
  const struct {
    const char* what;
    bool link;
  } cases[] = {{"a link", true}, {"a file", false}};
  for (const auto& c : cases) {
    TempDir dir;
    put(dir / "other.txt", "someone else's");
    for (const char* name : {"victim.vnk.part", ".victim.vnk.part"}) {
      // If the writer opened this name and followed the link, its bytes would land in other.txt,
      // which is compared further down.
      if (c.link) fs::create_symlink(dir / "other.txt", dir / name);
      else put(dir / name, "left alone");
    }
    ASSERT_TRUE(write_project(dir / "victim.vnk", bytes("project"))) << c.what;
    EXPECT_EQ(slurp(dir / "other.txt"), "someone else's") << c.what;
    // The target must be a file of its own; renaming a planted link into place would leave a link
    // here.
    EXPECT_FALSE(fs::is_symlink(dir / "victim.vnk")) << c.what;
    EXPECT_EQ(slurp(dir / "victim.vnk"), "project") << c.what;
    for (const char* name : {"victim.vnk.part", ".victim.vnk.part"}) {
      EXPECT_EQ(fs::is_symlink(dir / name), c.link) << c.what << " " << name;
      if (!c.link) {
        EXPECT_EQ(slurp(dir / name), "left alone") << c.what;
      }
    }
    EXPECT_EQ(listing(dir.path), (std::vector<std::string>{".victim.vnk.part", "other.txt", "victim.vnk",
                                                           "victim.vnk.part"}))
        << c.what;
  }
}

TEST(WriteProject, AFailedWriteLeavesNoTemporaryFile) {
  const struct {
    const char* target;  // under the folder, which holds the folder "dir.vnk" and the file "file.vnk"
    const char* error;
  } cases[] = {
      {"dir.vnk", "Is a directory (os error 21)"},
      {"dir.vnk/.", "Device or resource busy (os error 16)"},
      {"file.vnk/", "Not a directory (os error 20)"},
      {"file.vnk/.", "Not a directory (os error 20)"},
  };
  // The first two targets name a directory, the last two treat a file as one. In each case the
  // error must reach the caller, and the temporary file must be gone both beside the target and
  // inside dir.vnk.
  for (const auto& c : cases) {
    TempDir dir;
    fs::create_directory(dir / "dir.vnk");
    put(dir / "file.vnk", "kept");
    auto r = write_project(dir / c.target, bytes("x"));
    ASSERT_FALSE(r) << c.target;
    EXPECT_EQ(r.error().chain(), c.error) << c.target;
    EXPECT_EQ(listing(dir.path), (std::vector<std::string>{"dir.vnk", "file.vnk"})) << c.target;
    EXPECT_TRUE(fs::is_empty(dir / "dir.vnk")) << c.target;
    EXPECT_EQ(slurp(dir / "file.vnk"), "kept") << c.target;
  }
}

TEST(ReadProject, ReadsRegularFilesOnly) {
  TempDir dir;
  // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
  // plain open would hang the test.
  ASSERT_EQ(::mkfifo((dir / "pipe.vnk").c_str(), 0600), 0);
  // /dev/zero never reaches an end, so reading until end of file would not stop. The link also
  // shows that the kind of the link's target decides: link.vnk, which leads to a regular file, is
  // accepted.
  fs::create_symlink("/dev/zero", dir / "zero.vnk");
  fs::create_directory(dir / "dir.vnk");
  put(dir / "real.vnk", "bytes");
  fs::create_symlink(dir / "real.vnk", dir / "link.vnk");
  const std::pair<const char*, const char*> refused[] = {
      {"pipe.vnk", "not a regular file"},
      {"zero.vnk", "not a regular file"},
      {"dir.vnk", "Is a directory (os error 21)"},
  };
  for (const auto& [name, error] : refused) {
    auto r = read_project(dir / name);
    ASSERT_FALSE(r) << name;
    EXPECT_EQ(r.error().chain(), error) << name;
  }
  for (const char* name : {"real.vnk", "link.vnk"}) {
    auto r = read_project(dir / name);
    ASSERT_TRUE(r) << name;
    EXPECT_EQ(*r, bytes("bytes"));
  }
}

// Every byte back, from an empty file to files spanning several 2 MiB pages
// (a large buffer may be backed by large pages).
TEST(ReadProject, ReturnsEveryByteOfSmallAndLargeFiles) {
  TempDir dir;
  // The odd tails of 3 and 7 bytes make the large files end just past a 2 MiB or 1 MiB boundary,
  // where a read rounded to whole blocks would lose or add bytes.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, (std::size_t{2} << 20) + 3, (std::size_t{5} << 20) + 7}) {
    std::string data(size, '\0');
    // i * 131 alone repeats every 256 bytes, so swapped blocks would look alike. The slow second
    // term shifts the pattern: byte 0 is 0, byte 8192 is 1.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 4099) & 255);
    put(dir / "song.vnk", data);
    auto r = read_project(dir / "song.vnk");
    ASSERT_TRUE(r) << size;
    EXPECT_TRUE(*r == bytes(data)) << size;
  }
}

TEST(ReadProject, RefusesAFileLargerThanAnyProject) {
  TempDir dir;
  // Sparse: no disk space is used.
  for (const std::uintmax_t size : {(std::uintmax_t{4} << 30) + 1, std::uintmax_t{1} << 40}) {
    put(dir / "huge.vnk", "");
    fs::resize_file(dir / "huge.vnk", size);
    auto r = read_project(dir / "huge.vnk");
    ASSERT_FALSE(r) << size;
    EXPECT_EQ(r.error().chain(), "the file is too large for a project: " + std::to_string(size) +
                                     " bytes, at most 4294967296")
        << size;
  }
}

TEST(SaveDownload, ALongNameIsShortenedToFitItsNumber) {
  const std::string khmer = "ក";  // 3 bytes
  std::string khmer_name;
  for (int i = 0; i < 83; ++i) khmer_name += khmer;  // 249 bytes
  std::string khmer_shortened;
  for (int i = 0; i < 82; ++i) khmer_shortened += khmer;  // 246 bytes: a 247th byte would cut a letter
  const struct {
    std::string name;
    std::string second;
  } cases[] = {
      {std::string(251, 'a') + ".mp4", std::string(247, 'a') + " (2).mp4"},
      {std::string(255, 'b'), std::string(251, 'b') + " (2)"},
      {khmer_name + ".mp4", khmer_shortened + " (2).mp4"},
      {std::string(200, 'c') + ".mp4", std::string(200, 'c') + " (2).mp4"},
  };
  // The number is added within 255 bytes by cutting the stem and keeping the extension: 251 + 4
  // bytes become 247 + 4 for " (2)" + 4 for ".mp4". The 200-byte stem has room and stays whole.
  for (const auto& c : cases) {
    TempDir dir;
    ASSERT_TRUE(save_download(dir.path.string(), c.name, bytes("1"))) << c.name;
    auto again = save_download(dir.path.string(), c.name, bytes("2"));
    ASSERT_TRUE(again) << again.error().chain();
    EXPECT_EQ(*again, dir / c.second);
    EXPECT_LE(c.second.size(), 255u);
    EXPECT_EQ(slurp(dir / c.second), "2");
  }
  // Two-digit numbers take one byte more.
  TempDir dir;
  const std::string name = std::string(251, 'a') + ".mp4";
  std::string last;
  for (int i = 1; i <= 10; ++i) {
    auto r = save_download(dir.path.string(), name, bytes("x"));
    ASSERT_TRUE(r) << i;
    last = *r;
  }
  // The first save takes the plain name, so the tenth gets " (10)". That is 5 bytes, and 246 + 5 +
  // 4 is again 255.
  EXPECT_EQ(last, dir / (std::string(246, 'a') + " (10).mp4"));
}

TEST(SaveDownload, NeverOverwrites) {
  TempDir dir;
  put(dir / "clip.mp4", "1");
  put(dir / "clip (2).mp4", "2");
  auto r = save_download(dir.path.string(), "clip.mp4", bytes("3"));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, dir / "clip (3).mp4");
  EXPECT_EQ(slurp(dir / "clip.mp4"), "1");
  // The number goes before the last extension only, and a leading dot does not start an extension,
  // so ".profile" gets it at the end.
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
  // An existence check that follows links would call this name free, and creating the file through
  // the link would make "nowhere". The name must count as taken, so the save moves on to number 2.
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

// Runs `write` in a child process whose files cannot grow past 4 KB (a
// stand-in for a full disk: the write stops part-way with an error) and
// returns the child's exit code: 0 when `write` failed and left `folder` as
// it was, 1 when a file was left behind, 2 when `write` did not fail.
template <typename Write>
int with_full_disk(const fs::path& folder, Write write) {
  const pid_t child = ::fork();
  // The child has to end through _exit: returning would carry on with the caller's test and run
  // its TempDir destructor, deleting the folder under the parent.
  if (child == 0) {
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error that the code under test can handle. Signal setting and
    // limit apply to the child alone.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{4096, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Only the number of entries is compared, so this notices a file left behind but not changed
    // contents; the caller checks those itself.
    const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    const bool failed = !write();
    const auto after = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    ::_exit(!failed ? 2 : after != before ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // 3 stands for a child that was ended by a signal, so a crash is not mistaken for one of the
  // results 0 to 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

TEST(SaveDownload, AWriteThatStopsPartWayLeavesNothing) {
  TempDir dir;
  put(dir / "other.mp4", "kept");
  // 64 KiB is sixteen times the child's limit, so the write cannot complete.
  const Bytes big(64 << 10, 'v');
  EXPECT_EQ(with_full_disk(dir.path, [&] { return bool(save_download(dir.path.string(), "Song-landscape-1080p.mp4", big)); }), 0);
  EXPECT_EQ(with_full_disk(dir.path, [&] { return bool(write_project(dir / "Song.vnk", big)); }), 0);
  EXPECT_EQ(slurp(dir / "other.mp4"), "kept");
  // With room again the same save goes through under its own name.
  auto r = save_download(dir.path.string(), "Song-landscape-1080p.mp4", big);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, dir / "Song-landscape-1080p.mp4");
}

TEST(SaveDownload, SimultaneousSavesOfOneNameGiveSeparateFiles) {
  TempDir dir;
  // Sized before the threads start, so each one stores into its own element without a lock and the
  // vector never reallocates.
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
  // unique finds only neighbouring duplicates, which is why the paths are sorted first. It returns
  // the end when all 16 differ.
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
  // One event and one raise cover the whole call, although two paths were queued. The event
  // carries no path; the receiver fetches the paths with opened_files.
  EXPECT_EQ(host.take_events(), (std::vector<std::pair<std::string, std::string>>{{"vnk-opened", "null"}}));
  EXPECT_EQ(host.raised, 1);
  queue_open(engine, host, {"notes.txt"});
  queue_open(engine, host, {});
  // A call that queues nothing, through an empty list or one without a .vnk path, neither sends an
  // event nor raises the window.
  EXPECT_TRUE(host.take_events().empty());
  EXPECT_EQ(host.raised, 1);
  queue_open(engine, host, {"song.vnk"});
  // A path opened twice is kept twice, in order of arrival. Reading the queue also empties it, as
  // the next call shows.
  EXPECT_EQ(opened_files(engine), (std::vector<std::string>{"song.vnk", "Other.VNK", "song.vnk"}));
  EXPECT_TRUE(opened_files(engine).empty());
}

TEST(OpenedDocuments, FileUrlsBecomePaths) {
  // Only an empty host or localhost is accepted, and the scheme may be in any case. Escapes are
  // decoded into bytes: %2F becomes a real separator, and %FF, which is not valid UTF-8, becomes
  // U+FFFD.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"file:///Users/me/My%20Song.vnk", "/Users/me/My Song.vnk"},
      {"file://localhost/Users/me/My%20Song.vnk", "/Users/me/My Song.vnk"},
      {"file://other/Users/me/My%20Song.vnk", std::nullopt},
      {"mailto:me@example.com", std::nullopt},
      {"file:///x", "/x"},
      {"file:///a/%E1%9E%80.vnk", "/a/\u1780.vnk"},
      {"file:///a/%FF.vnk", "/a/\uFFFD.vnk"},
      {"file:///a%2Fb.vnk", "/a/b.vnk"},
      {"FILE:///a.vnk", "/a.vnk"},
      {"http://localhost/a.vnk", std::nullopt},
      {"http:///a.vnk", std::nullopt},
      {"file:relative.vnk", std::nullopt},
  };
  for (const auto& [url, path] : cases) EXPECT_EQ(url_to_path(url), path) << url;
}

TEST(OpenedDocuments, CommandLineArgumentsBecomeAbsolutePaths) {
  // Relative paths are resolved against the given folder as text, so /w/d need not exist and "~"
  // is not expanded. Exactly two leading slashes are kept, while three become one. "a:b.vnk" is
  // taken for a URL with the scheme "a" and refused; a scheme cannot begin with a digit, so
  // "1a:b.vnk" is a path.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"song.vnk", "/w/d/song.vnk"},
      {"./sub/../song.vnk", "/w/d/song.vnk"},
      {"../up.vnk", "/w/up.vnk"},
      {"a//b/", "/w/d/a/b"},
      {"song.vnk/.", "/w/d/song.vnk"},
      {"/abs/./x.vnk", "/abs/x.vnk"},
      {"///abs/x.vnk", "/abs/x.vnk"},
      {"//net/x.vnk", "//net/x.vnk"},
      {"/..", "/"},
      {"~/a.vnk", "/w/d/~/a.vnk"},
      {"file:///a/My%20Song.vnk", "/a/My Song.vnk"},
      {"file://localhost/a/../b.vnk", "/b.vnk"},
      {"File://LOCALHOST/a.vnk", "/a.vnk"},
      {"file://elsewhere.example/a.vnk", std::nullopt},
      {"https://example.com/a.vnk", std::nullopt},
      {"a:b.vnk", std::nullopt},
      {"1a:b.vnk", "/w/d/1a:b.vnk"},
      {"file:///a%00b.vnk", std::nullopt},
      {"caf\xC3.vnk", "/w/d/caf\uFFFD.vnk"},
  };
  for (const auto& [arg, path] : cases) EXPECT_EQ(document_path(arg, "/w/d"), path) << arg;
}

TEST(Downloads, TheConfiguredFolderElseDownloadsInTheHomeFolder) {
  TempDir with, without;
  fs::create_directory(with.path / "Downloads");
  // A plain file with the right name must not be taken for the folder.
  put(without / "Downloads", "a file, not a folder");
  const struct {
    std::optional<std::string> configured;
    std::string home;
    std::optional<std::string> folder;
  } cases[] = {
      {"/configured", with.path.string(), "/configured"},
      {std::nullopt, with.path.string(), with / "Downloads"},
      {std::nullopt, with.path.string() + "/", with / "Downloads"},
      {std::nullopt, without.path.string(), std::nullopt},
      {std::nullopt, without / "missing", std::nullopt},
      {std::nullopt, "", std::nullopt},
  };
  // A configured folder is returned as it is, even though "/configured" is never created here. The
  // fallback needs a real directory under a non-empty home, and a trailing slash on the home does
  // not double the separator.
  for (const auto& c : cases) EXPECT_EQ(downloads_folder(c.configured, c.home), c.folder) << c.home;
}

}  // namespace
}  // namespace vnk_lib
