#pragma once
// Asks the system to back a large buffer with 2 MiB pages, where it gives
// them on request (Linux transparent huge pages in "madvise" mode). A song's
// worth of 4 KiB pages costs more to fault in than to fill; with large pages
// decoding into memory runs two to three times faster. A no-op elsewhere.
#include <cstddef>

namespace separate {

// For the whole 2 MiB pages within [data, data + bytes), before they are
// first written.
void prefer_large_pages(const void* data, std::size_t bytes) noexcept;

}  // namespace separate
