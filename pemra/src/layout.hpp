// A walk over OpenFst's binary layout of a vector transducer that checks every
// length and count against the bytes that remain, before the library reads
// them: the library trusts them, so a damaged count makes it loop or allocate
// without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pemra::decode {

// What is wrong with the layout, or nothing when every length and count fits.
std::optional<std::string> layout_damage(const std::uint8_t* data, std::size_t size);

}  // namespace pemra::decode
