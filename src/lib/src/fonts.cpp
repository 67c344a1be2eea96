/*
 * Finds the fonts installed on the system, describes each face in a catalogue, and answers queries
 * from it. fontconfig names the folders, walk searches them, and add_file reads each face through
 * FreeType. A face's position in the catalogue is its id: font_faces hands it out and font_data
 * takes it back, so both need the same catalogue. fonts builds that catalogue through the engine
 * and shares it from there.
 */
#include "vnk_lib/fonts.hpp"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <filesystem>
#include <set>

#include "vnk/utf8.hpp"

namespace vnk_lib {

namespace {

namespace fs = std::filesystem;

// Decodes big-endian UTF-16 name bytes to UTF-8; a last odd byte is ignored.
std::string utf16be(const FT_Byte* s, FT_UInt len) {
  std::u32string cps;
  for (FT_UInt i = 0; i + 1 < len; i += 2) {
    char32_t u = static_cast<char32_t>(s[i] << 8 | s[i + 1]);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < len) {
      const char32_t lo = static_cast<char32_t>(s[i + 2] << 8 | s[i + 3]);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    // Only a surrogate without its partner is still in this range; it becomes the replacement
    // character.
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    cps.push_back(u);
  }
  return vnk::utf8::encode(cps);
}

std::string latin1(const FT_Byte* s, FT_UInt len) {
  std::string out;
  for (FT_UInt i = 0; i < len; ++i) vnk::utf8::append(out, s[i]);
  return out;
}

// The family names with one name id, English (US) first, one per text.
std::vector<std::string> names_with_id(FT_Face face, FT_UShort id) {
  std::vector<std::pair<bool, std::string>> found;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName n;
    if (FT_Get_Sfnt_Name(face, i, &n) != 0 || n.name_id != id) continue;
    std::string text;
    bool english = false;
    // Microsoft names in other encodings, such as the older East Asian ones, fall through to the
    // continue and are left out.
    if (n.platform_id == TT_PLATFORM_MICROSOFT && (n.encoding_id == TT_MS_ID_UNICODE_CS || n.encoding_id == TT_MS_ID_UCS_4 || n.encoding_id == TT_MS_ID_SYMBOL_CS)) {
      text = utf16be(n.string, n.string_len);
      english = n.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES;
    } else if (n.platform_id == TT_PLATFORM_APPLE_UNICODE) {
      text = utf16be(n.string, n.string_len);
    } else if (n.platform_id == TT_PLATFORM_MACINTOSH && n.encoding_id == TT_MAC_ID_ROMAN) {
      text = latin1(n.string, n.string_len);
      english = n.language_id == TT_MAC_LANGID_ENGLISH;
    } else {
      continue;
    }
    found.emplace_back(english, std::move(text));
  }
  // Stable, so the font's own order holds within each group. The first name matters most:
  // system_fonts lists a face under it.
  std::stable_partition(found.begin(), found.end(), [](const auto& f) { return f.first; });
  std::vector<std::string> out;
  for (auto& [english, text] : found) {
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
  }
  return out;
}

// TrueType, OpenType and their collections, by their first four bytes; other
// files (bitmap, Type 1, compressed, CMap) are not opened by FreeType at all.
bool sfnt_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char tag[4] = {};
  const bool got = ::read(fd, tag, 4) == 4;
  ::close(fd);
  if (!got) return false;
  const std::string_view t(reinterpret_cast<const char*>(tag), 4);
  // The first tag begins with a NUL, so its length is given; as a plain C string it would be
  // empty.
  return t == std::string_view("\0\1\0\0", 4) || t == "OTTO" || t == "true" || t == "ttcf";
}

void add_file(FT_Library lib, const std::string& path, FontCatalogue& out) {
  if (!sfnt_file(path)) return;
  FT_Face face = nullptr;
  // Index -1 opens no particular face and only reports how many the file holds, more than one for
  // a collection.
  if (FT_New_Face(lib, path.c_str(), -1, &face) != 0) return;
  const FT_Long faces = face->num_faces;
  FT_Done_Face(face);
  for (FT_Long k = 0; k < faces; ++k) {
    // A face that fails to open is passed over and the rest of the collection is still read.
    if (FT_New_Face(lib, path.c_str(), k, &face) != 0) continue;
    if (FT_IS_SFNT(face)) {
      FontFace f;
      f.path = path;
      f.index = k;
      // The typographic family joins all weights under one name, where the older family name may
      // be "Foo Light" instead of "Foo". The older name, then FreeType's own, serve only when
      // nothing was found before.
      f.families = names_with_id(face, TT_NAME_ID_TYPOGRAPHIC_FAMILY);
      if (f.families.empty()) f.families = names_with_id(face, TT_NAME_ID_FONT_FAMILY);
      if (f.families.empty() && face->family_name != nullptr) f.families.push_back(face->family_name);
      const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      // FreeType marks a missing OS/2 table with version 0xFFFF; the style flags then tell only
      // bold from regular.
      if (os2 != nullptr && os2->version != 0xFFFF) {
        f.weight = os2->usWeightClass;
        // Bit 0 is italic and bit 9 oblique; either one counts.
        f.italic = (os2->fsSelection & (1u | (1u << 9))) != 0;
      } else {
        f.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
        f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
      }
      // A face without a family is dropped, so families.front() in system_fonts always has an
      // element.
      if (!f.families.empty()) out.push_back(std::move(f));
    }
    FT_Done_Face(face);
  }
}

void walk(FT_Library lib, const fs::path& dir, std::set<fs::path>& seen_dirs, std::set<fs::path>& seen_files,
          FontCatalogue& out) {
  std::error_code ec;
  const fs::path real = fs::canonical(dir, ec);
  // Resolved paths are remembered, so link cycles end here and a folder reached twice is scanned
  // once.
  if (ec || !seen_dirs.insert(real).second) return;
  std::vector<fs::path> files, dirs;
  for (fs::directory_iterator it(real, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code, so one unreadable entry such as a dangling link does not end the loop
    // over the folder.
    std::error_code ec2;
    if (it->is_directory(ec2)) dirs.push_back(it->path());
    else if (it->is_regular_file(ec2)) files.push_back(it->path());
  }
  // Directory order is unspecified; sorting gives the same ids for the same tree on each scan.
  std::sort(files.begin(), files.end());
  std::sort(dirs.begin(), dirs.end());
  for (const auto& f : files) {
    const fs::path rf = fs::canonical(f, ec);
    // A file also reached through a symbolic link is added once, under the path found first.
    if (ec || !seen_files.insert(rf).second) continue;
    add_file(lib, f.string(), out);
  }
  for (const auto& d : dirs) walk(lib, d, seen_dirs, seen_files, out);
}

// The Unicode lower-case form, code point by code point.
std::u32string lower(const std::string& name) {
  std::u32string cps = vnk::utf8::decode(lossy_utf8(name));
  for (auto& c : cps) c = static_cast<char32_t>(g_unichar_tolower(static_cast<gunichar>(c)));
  return cps;
}

}  // namespace

std::vector<std::string> font_folders() {
  std::vector<std::string> out;
  FcInit();
  FcConfig* config = FcConfigGetCurrent();
  FcStrList* list = FcConfigGetFontDirs(config);
  // no
  if (list == nullptr) return out;
  while (FcChar8* dir = FcStrListNext(list)) out.emplace_back(reinterpret_cast<const char*>(dir));
  // Frees the strings of the list too, which is why each was copied into out above.
  FcStrListDone(list);
  return out;
}

FontCatalogue scan_fonts(const std::vector<std::string>& folders) {
  FontCatalogue out;
  FT_Library lib = nullptr;
  // If FreeType cannot start, the catalogue is simply empty.
  if (FT_Init_FreeType(&lib) != 0) return out;
  std::set<fs::path> seen_dirs, seen_files;
  for (const auto& folder : folders) walk(lib, folder, seen_dirs, seen_files, out);
  FT_Done_FreeType(lib);
  return out;
}

const FontCatalogue& fonts(Engine& engine) {
  return *engine.fonts.get_or_init([] { return std::make_shared<const FontCatalogue>(scan_fonts(font_folders())); });
}

std::vector<std::string> system_fonts(const FontCatalogue& catalogue) {
  std::vector<std::pair<std::u32string, std::string>> names;
  for (const auto& face : catalogue) {
    const std::string& first = face.families.front();
    // Families whose name starts with a dot are kept out of the list, though font_faces still
    // finds them by name.
    if (!first.empty() && first[0] == '.') continue;
    names.emplace_back(lower(first), first);
  }
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& [key, name] : names) {
    // The regular and bold faces of "Foo" both bring that name here and leave one entry.
    if (out.empty() || out.back() != name) out.push_back(std::move(name));
  }
  return out;
}

// Matches the exact spelling, case included, against every family name of a face, not just the
// listed one. An unknown family gives an empty result.
std::vector<Face> font_faces(const FontCatalogue& catalogue, const std::string& family) {
  std::vector<Face> out;
  for (std::size_t id = 0; id < catalogue.size(); ++id) {
    const auto& f = catalogue[id];
    if (std::find(f.families.begin(), f.families.end(), family) != f.families.end()) {
      out.push_back({id, f.weight, f.italic});
    }
  }
  return out;
}

// Returns the whole file that holds the face, so a collection comes with all its faces. A bad id
// has its own error; failures to open, measure or map the file share one.
vnk::Expected<Bytes, vnk::Error> font_data(const FontCatalogue& catalogue, std::uint64_t id) {
  if (id >= catalogue.size()) return vnk::fail(vnk::Error("unknown font"));
  const vnk::Error cannot("cannot read font");
  const int fd = ::open(catalogue[id].path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return vnk::fail(cannot);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return vnk::fail(cannot);
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  // mmap refuses a length of zero, so an empty file is answered before it.
  if (size == 0) {
    ::close(fd);
    return Bytes{};
  }
  // The mapping stays valid after the descriptor is closed.
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return vnk::fail(cannot);
  const auto* p = static_cast<const std::uint8_t*>(map);
  // Copied out, since the mapping is gone before the return.
  Bytes out(p, p + size);
  ::munmap(map, size);
  return out;
}

Json faces_json(const std::vector<Face>& faces) {
  // Starts as an array, so no faces gives [] and not null.
  Json out = Json::array();
  for (const auto& f : faces) {
    Json o = Json::object();
    o["id"] = f.id;
    o["weight"] = f.weight;
    o["italic"] = f.italic;
    out.push_back(std::move(o));
  }
  return out;
}

}  // namespace vnk_lib
