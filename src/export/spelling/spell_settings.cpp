/*
 * Fills the spelling settings from environment variables, each unset one leaving its default in
 * place.
 */
#include "export/spelling/spell_settings.hpp"

#include <cstdlib>

#include "base/utf8.hpp"

namespace vt {

SpellSettings spell_settings_from_env() {
    SpellSettings settings;
    if (const char* program = std::getenv("RU51_ASPELL")) settings.program = program;
    // getenv gives null for an unset variable, so `lang` is tested before a view is built from it.
    if (const char* lang = std::getenv("RU51_SPELL_LANG"); lang && is_valid_utf8(std::string_view(lang))) {
        settings.lang = lang;
    }
    if (const char* personal = std::getenv("RU51_ASPELL_PERSONAL")) settings.personal = personal;
    return settings;
}

}  // namespace vt
