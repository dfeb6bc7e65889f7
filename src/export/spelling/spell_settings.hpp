// What Aspell is run with: the program, the dictionary language and an
// optional personal dictionary, read once from the environment, and how
// long one exchange with it may take.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace vt {

// One exchange may take this long (exactly this long is still in time).
inline constexpr std::chrono::milliseconds kAspellExchangeLimit{5000};

struct SpellSettings {
    std::filesystem::path program = "aspell";
    std::string lang = "en_US";
    std::optional<std::filesystem::path> personal;
    // Not read from the environment: the program always runs with the
    // default; tests of slow stand-ins give them longer.
    std::chrono::milliseconds exchange_limit = kAspellExchangeLimit;

    friend bool operator==(const SpellSettings&, const SpellSettings&) = default;
};

// RU51_ASPELL (default "aspell"), RU51_SPELL_LANG (default "en_US", also
// when the value is not valid UTF-8) and RU51_ASPELL_PERSONAL (none when
// unset). A variable set to the empty value counts as set.
SpellSettings spell_settings_from_env();

}  // namespace vt
