#include "export/latex/face_choice.hpp"

#include <fmt/format.h>

#include <initializer_list>

#include "base/ascii.hpp"
#include "export/latex/font_declaration.hpp"

namespace vt {

namespace {

bool holds_any(const std::string& lower, std::initializer_list<std::string_view> words) {
    for (const std::string_view word : words) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

std::string_view family_command(FaceKind kind) {
    switch (kind) {
        case FaceKind::Serif: return "\\rmfamily";
        case FaceKind::Sans: return "\\sffamily";
        case FaceKind::Mono: return "\\ttfamily";
    }
    return "\\rmfamily";
}

}  // namespace

FaceKind face_kind(std::string_view name) {
    const std::string lower = ascii_lowercase(std::string(name));
    // Printer names give the pitch in characters per inch ("Courier
    // 10cpi", "Gothic 12cpi"); the bundled IBM Plex Mono is caught by "mono".
    if (holds_any(lower, {"courier", "letter gothic", "prestige elite", "mono", "cpi", "typewriter"})) {
        return FaceKind::Mono;
    }
    if (holds_any(lower, {"arial", "helvetica", "sans", "univers", "verdana", "tahoma", "gothic"})) {
        return FaceKind::Sans;
    }
    return FaceKind::Serif;
}

bool usable_font_name(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool ok = is_ascii_alphanumeric(c) || c == ' ' || c == '-' || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool installed_font_lookup_safe(std::string_view name) { return name.find('.') == std::string_view::npos; }

std::string latex_face_selection(const std::string& name) {
    const FaceKind kind = face_kind(name);
    if (usable_font_name(name)) {
        if (auto declaration = latex_font_declaration(name)) return *declaration;
        if (installed_font_lookup_safe(name)) {
            return fmt::format("\\IfFontExistsTF{{{0}}}{{\\fontspec{{{0}}}}}{{{1}}}", name, family_command(kind));
        }
    }
    // The font group this opens starts from the main family.
    return kind == FaceKind::Serif ? std::string() : std::string(family_command(kind));
}

}  // namespace vt
