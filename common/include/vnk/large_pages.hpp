#pragma once
// Asks the system to back a large buffer with 2 MiB pages, where it gives
// them on request (Linux transparent huge pages in "madvise" mode). Tens of
// MiB of fresh 4 KiB pages cost more to fault in than to fill: with large
// pages decoding a song into memory ran two to three times faster, and
// reading a 32 MiB file into a fresh buffer about five times faster. A no-op
// elsewhere.
#include <cstddef>

namespace vnk {

// For the whole 2 MiB pages within [data, data + bytes), before they are
// first written.
void prefer_large_pages(const void* data, std::size_t bytes) noexcept;

}  // namespace vnk
