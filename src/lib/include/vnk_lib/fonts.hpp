#pragma once
// The installed-font catalogue: every face of every TrueType/OpenType file
// (collections included) in fontconfig's configured font folders, in scan
// order; a face's position is its id for the page. Names, weight class and
// style are read from the font itself with FreeType. The catalogue is built
// once, on the first font command, and holds no font bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "vnk/error.hpp"
#include "vnk/expected.hpp"
#include "vnk_lib/engine.hpp"
#include "vnk_lib/ipc.hpp"

namespace vnk_lib {

struct FontFace {
  // Typographic family names where the font has them, else its plain family
  // names, one per language, the English (US) one first.
  std::vector<std::string> families;
  std::uint16_t weight = 400;
  bool italic = false;  // italic or oblique
  std::string path;
  long index = 0;  // the face's index in its file
};

// One face as the page sees it.
struct Face {
  std::size_t id = 0;
  std::uint16_t weight = 400;
  bool italic = false;
};

// Scans the folders (and their subfolders) in order; files within a folder by
// name. Unreadable and malformed files are skipped.
FontCatalogue scan_fonts(const std::vector<std::string>& folders);
// fontconfig's configured font folders.
std::vector<std::string> font_folders();

// The Engine's catalogue, scanning the configured folders the first time.
const FontCatalogue& fonts(Engine& engine);

std::vector<std::string> system_fonts(const FontCatalogue& catalogue);
std::vector<Face> font_faces(const FontCatalogue& catalogue, const std::string& family);
// The whole file behind face `id`: "unknown font", "cannot read font".
vnk::Expected<Bytes, vnk::Error> font_data(const FontCatalogue& catalogue, std::uint64_t id);

Json faces_json(const std::vector<Face>& faces);

}  // namespace vnk_lib
