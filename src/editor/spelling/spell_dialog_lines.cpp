/*
 * Builds the popup's text from the session alone: the dictionary first, then the lines of the
 * current stage, then the message. Nothing is stored or changed, so the lines can be made afresh
 * for each drawing.
 */
#include "editor/spelling/spell_dialog_lines.hpp"

#include <fmt/format.h>

#include <cstdint>

#include "base/text_display.hpp"
#include "base/utf8.hpp"

namespace vt {

namespace {

// 'a' for the first suggestion, 'b' for the second and so on, the code
// taken in 8 bits.
std::string suggestion_label(std::size_t index) { return utf8_of(static_cast<std::uint8_t>(97 + index)); }

// Cuts by characters rather than bytes, so a UTF-8 sequence is not split between lines. A message
// of 120 characters gives lines of 54, 54 and 12, and an empty one adds none.
void add_message(std::vector<std::string>& lines, std::string_view message) {
    const std::u32string safe = utf8_to_scalars(display_safe(message, kSpellMessageChars)).value_or(U"");
    for (std::size_t at = 0; at < safe.size(); at += kSpellMessageLineChars) {
        lines.push_back(scalars_to_utf8(std::u32string_view(safe).substr(at, kSpellMessageLineChars)));
    }
}

void add_stage_lines(std::vector<std::string>& lines, const SpellCheckSession& session) {
    switch (session.stage) {
        case SpellStage::Range:
            lines.insert(lines.end(), {"1 Word   2 Page   3 Document", "B Selected block   T To end (extensions)",
                                       "L Language (Aspell dictionary name)", "F1 / F7 Cancel"});
            return;
        case SpellStage::Checking:
        case SpellStage::Adding: lines.emplace_back("Working locally\u2026 F1 / F7 Cancel"); return;
        // Choosing and Editing leave the switch to share the line with the misspelt word; the
        // other stages return with their own lines.
        case SpellStage::Choosing:
        case SpellStage::Editing: break;
        case SpellStage::Language:
            lines.push_back(fmt::format("Language: {}\u258F", scalars_to_utf8(session.field.text)));
            lines.emplace_back("Examples: en_US, en_GB, fr, de   Enter Apply   F1 Back");
            return;
        case SpellStage::Stopped: lines.emplace_back("F1 / F7 Return to document"); return;
    }
    if (session.current) lines.push_back(fmt::format("Not in dictionary: {}", session.current->text));
    if (session.stage == SpellStage::Editing) {
        const std::u32string_view text = session.field.text;
        // Clamped because substr throws when its start lies past the end. With "teh" and the
        // cursor at 2, the mark stands between "te" and "h".
        const std::size_t cursor = std::min(session.field.cursor, text.size());
        lines.push_back(fmt::format("Replacement: {}\u258F{}", scalars_to_utf8(text.substr(0, cursor)),
                                    scalars_to_utf8(text.substr(cursor))));
        lines.emplace_back("F7 / Enter Replace   F1 Back");
        return;
    }
    // The choice is marked with ">" and the others with a space, which keeps the labels in one
    // column. Without suggestions only the key lines follow.
    for (std::size_t i = 0; i < session.suggestions.size(); ++i) {
        lines.push_back(
            fmt::format("{} {}  {}", i == session.choice ? '>' : ' ', suggestion_label(i), session.suggestions[i]));
    }
    lines.insert(lines.end(), {"Enter / a\u2013h Replace   Up/Down Choose",
                               "1 Skip once   2 Skip all   3 Add to dictionary   4 Edit",
                               "F1 / F7 Finish (corrections are undoable)"});
}

}  // namespace

std::vector<std::string> spell_dialog_lines(const SpellCheckSession& session) {
    std::vector<std::string> lines{fmt::format("Dictionary: {}", session.language)};
    add_stage_lines(lines, session);
    add_message(lines, session.message);
    return lines;
}

}  // namespace vt
