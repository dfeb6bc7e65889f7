// Where lualatex keeps its font cache between runs: luaotfload's name
// database and the fonts it has loaded. Built afresh for every run it costs
// some forty seconds where large CJK fonts are installed, close to
// lualatex's time limit, so it lives in the user's cache folder:
// XDG_CACHE_HOME, else HOME joined with ".cache", joined with
// "ru51/texmf-var", made with mode 0700.
#pragma once

#include <filesystem>
#include <optional>

#include "media/fonts/font_cache_dir.hpp"

namespace vt {

// The folder, made when missing; none when neither variable is set or the
// folder cannot be made or is not a real folder of this user that nobody
// else can write (a run then keeps its own cache in its work folder).
std::optional<std::filesystem::path> shared_tex_cache(const EnvLookup& lookup);

// The same with the process environment.
std::optional<std::filesystem::path> shared_tex_cache();

}  // namespace vt
