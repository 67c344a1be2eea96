/*
 * Checks the font catalogue from two sides. The first tests build FontFace lists by hand and pass
 * them to system_fonts, font_faces and faces_json, so order, matching and ids can be compared
 * exactly. The later ones scan real folders with scan_fonts and follow a face from its name
 * through its id to the bytes font_data returns. An id is the face's position in the catalogue, so
 * it has meaning only together with the catalogue it came from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "vnk_lib/fonts.hpp"

namespace vnk_lib {
namespace {

// The path names no real file, so these faces suit only functions that work from the catalogue's
// own fields.
FontFace face(std::vector<std::string> families, std::uint16_t weight = 400, bool italic = false) {
  return FontFace{std::move(families), weight, italic, "/nonexistent", 0};
}

TEST(SystemFonts, SortedCaseInsensitivelyDeduplicatedWithoutHiddenNames) {
  const FontCatalogue cat = {face({"beta"}), face({"Alpha"}), face({".Hidden"}), face({"Beta"}),
                             face({"alpha"}), face({"Alpha"}), face({""}), face({"Ängel"}),
                             face({"Zeta", "\u17A2\u1780\u17D2\u179F\u179A"})};
  // Names that differ only in case keep their catalogue order, and only equal neighbours are
  // merged: "Alpha", "alpha", "Alpha" stays three entries. "Ängel" comes after "Zeta", and the
  // Khmer second name of "Zeta" is not listed.
  EXPECT_EQ(system_fonts(cat), (std::vector<std::string>{"", "Alpha", "alpha", "Alpha", "beta", "Beta", "Zeta", "Ängel"}));
}

TEST(FontFaces, AnyFamilyNameExactCaseIdsCountEveryFace) {
  const FontCatalogue cat = {face({"Other"}), face({"Khmer Sans", "\u1781\u17D2\u1798\u17C2\u179A"}, 400, false),
                             face({"Khmer Sans"}, 700, true)};
  const auto by_english = font_faces(cat, "Khmer Sans");
  ASSERT_EQ(by_english.size(), 2u);
  // "Other" holds position 0, so the matches get ids 1 and 2: ids count the whole catalogue, not
  // the matches.
  EXPECT_EQ(by_english[0].id, 1u);
  EXPECT_EQ(by_english[1].id, 2u);
  EXPECT_TRUE(by_english[1].italic);
  ASSERT_EQ(font_faces(cat, "\u1781\u17D2\u1798\u17C2\u179A").size(), 1u);
  EXPECT_TRUE(font_faces(cat, "khmer sans").empty());
  EXPECT_EQ(system_fonts(cat), (std::vector<std::string>{"Khmer Sans", "Other"}));
  EXPECT_EQ(faces_json(by_english).dump(), R"([{"id":1,"weight":400,"italic":false},{"id":2,"weight":700,"italic":true}])");
}

// The installed DejaVu and Khmer OS fonts (fonts-dejavu-core, fonts-khmeros).
TEST(ScanFonts, ReadsNamesWeightAndStyleFromTheFiles) {
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu";
  if (!std::filesystem::exists(dejavu + "/DejaVuSansMono.ttf")) GTEST_SKIP() << "fonts-dejavu-core missing";
  // The last folder does not exist; the scan must pass over it and still return the faces of the
  // others.
  const FontCatalogue cat = scan_fonts({dejavu, "/usr/share/fonts/truetype/khmeros", "/no/such/folder"});
  const auto mono = font_faces(cat, "DejaVu Sans Mono");
  // Regular, bold, oblique and bold oblique make four faces, which gives two italic and two of
  // weight 700 below.
  ASSERT_EQ(mono.size(), 4u);
  int italic = 0, bold = 0;
  for (const auto& f : mono) {
    italic += f.italic;
    bold += f.weight == 700;
  }
  EXPECT_EQ(italic, 2);
  EXPECT_EQ(bold, 2);
  const auto names = system_fonts(cat);
  EXPECT_EQ(std::count(names.begin(), names.end(), "DejaVu Sans Mono"), 1);
  if (std::filesystem::exists("/usr/share/fonts/truetype/khmeros")) {
    EXPECT_EQ(font_faces(cat, "Khmer OS Battambang").size(), 1u);
  }
  const auto data = font_data(cat, mono[0].id);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->size(), std::filesystem::file_size(cat[mono[0].id].path));
  // The catalogue's size is one past the last id, the smallest id that must be refused.
  auto unknown = font_data(cat, cat.size());
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().chain(), "unknown font");
}

TEST(ScanFonts, SkipsUnreadableAndMalformedFiles) {
  // mkdtemp writes the generated name over the X characters, so this has to be a writable array
  // and not a pointer to a literal.
  char tmpl[] = "/tmp/vnk-fonts-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(tmpl);
  { std::ofstream(dir / "broken.ttf") << "not a font"; }
  EXPECT_TRUE(scan_fonts({dir.string()}).empty());
  std::filesystem::remove_all(dir);
}

TEST(FontFolders, ComeFromFontconfig) {
  const auto folders = font_folders();
  // Depends on the machine's Fontconfig setup, which has to list this folder.
  EXPECT_NE(std::find(folders.begin(), folders.end(), "/usr/share/fonts"), folders.end());
}

}  // namespace
}  // namespace vnk_lib
