// The text of the spell-check popup: the dictionary, the lines of the
// stage, and the dialog's message made display-safe, cut to 400
// characters, in lines of 54.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/model/spell_check_session.hpp"

namespace vt {

inline constexpr std::string_view kSpellDialogTitle = "Spell Check \u2014 Aspell";
inline constexpr std::size_t kSpellMessageChars = 400;
inline constexpr std::size_t kSpellMessageLineChars = 54;

std::vector<std::string> spell_dialog_lines(const SpellCheckSession& session);

}  // namespace vt
