// The parser of `edit`'s arguments into the editor's start-up settings.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "cli/arguments.hpp"
#include "editor/options/edit_options.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {

// A preset theme by name, or the text of the lookup's error.
std::expected<Theme, std::string> theme_from_preset(std::string_view name);

// Reads the options of `edit` (the words after it, possibly none); gives
// the settings or the error text of the first failure.
std::expected<EditOptions, std::string> read_edit_options(const ArgumentList& arguments);

}  // namespace vt
