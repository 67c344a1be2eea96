#pragma once
// Outside text may hold malformed UTF-8; the verbalization passes read every
// malformed sequence as U+FFFD REPLACEMENT CHARACTER.
#include <string>
#include <string_view>

namespace zelto::text::verbalize::detail {

// text itself when it is well-formed UTF-8; otherwise a repaired copy, kept
// in storage, with U+FFFD for each maximal malformed part.
std::string_view well_formed(std::string_view text, std::string& storage);

}  // namespace zelto::text::verbalize::detail
