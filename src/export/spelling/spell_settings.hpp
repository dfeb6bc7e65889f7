// What Aspell is run with: the program, the dictionary language and an
// optional personal dictionary, read once from the environment.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vt {

struct SpellSettings {
    std::filesystem::path program = "aspell";
    std::string lang = "en_US";
    std::optional<std::filesystem::path> personal;

    friend bool operator==(const SpellSettings&, const SpellSettings&) = default;
};

// RU51_ASPELL (default "aspell"), RU51_SPELL_LANG (default "en_US", also
// when the value is not valid UTF-8) and RU51_ASPELL_PERSONAL (none when
// unset). A variable set to the empty value counts as set.
SpellSettings spell_settings_from_env();

}  // namespace vt
