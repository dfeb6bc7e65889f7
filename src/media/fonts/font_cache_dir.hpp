// Where the font service installs fonts and where the start-up scan looks
// first.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vt {

// Looks up an environment variable: none when it is not set (a variable set
// to the empty text is set).
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment as an EnvLookup.
EnvLookup process_environment();

// The first rule that applies: RU51_FONT_DIR as it is; XDG_CACHE_HOME joined
// with "ru51/fonts"; HOME joined with ".cache/ru51/fonts"; else
// "./.cache/ru51/fonts".
std::filesystem::path font_cache_dir(const EnvLookup& lookup);

// The same with the process environment.
std::filesystem::path font_cache_dir();

}  // namespace vt
