#pragma once
// The embedded page files and the compiled-in application context.
#include "vnk_shell/context.hpp"

namespace vnk_config {

// The page files, Brotli-compressed at build time (generated).
vnk_shell::AssetTable asset_table();

// The complete application context around the asset table: package
// information, window "main", icons, security settings and permissions.
vnk_shell::Context inner(vnk_shell::AssetTable assets);

}  // namespace vnk_config
