#include "export/latex/face_choice.hpp"

#include <fmt/format.h>

#include <cctype>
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

// Whether a word starts somewhere in the name (after a character that is no
// letter, or at its start): "helv" in "Helvetica", not in "Schelv".
bool starts_a_word(const std::string& lower, std::initializer_list<std::string_view> words) {
    for (const std::string_view word : words) {
        for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
            if (at == 0 || !is_ascii_alphanumeric(lower[at - 1])) return true;
        }
    }
    return false;
}

// Whether the name holds a word whole: "pica" in "Pica 10", not in
// "Picasso".
bool holds_word(const std::string& lower, std::initializer_list<std::string_view> words) {
    for (const std::string_view word : words) {
        for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            const bool starts = at == 0 || !is_ascii_alphanumeric(lower[at - 1]);
            const bool ends = end == lower.size() || !std::isalpha(static_cast<unsigned char>(lower[end]));
            if (starts && ends) return true;
        }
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
    std::string lower = ascii_lowercase(std::string(name));
    // "Monotype" names a maker, not a pitch ("Monotype Corsiva").
    for (std::size_t at = lower.find("monotype"); at != std::string::npos; at = lower.find("monotype", at)) {
        lower.replace(at, 8, "        ");
    }
    // Printer names give the pitch in characters per inch ("Courier
    // 10cpi", "Gothic 12cpi") or name a typewriter pitch (Pica, Elite); the
    // bundled IBM Plex Mono is caught by "mono".
    if (holds_any(lower, {"courier", "letter gothic", "prestige", "mono", "cpi", "typewriter", "line printer",
                          "lineprinter", "lucida console", "consolas", "fixedsys", "teletype"}) ||
        holds_word(lower, {"pica", "elite"}) ||
        starts_a_word(lower, {"ocr", "menlo", "monaco", "inconsolata", "fixed"})) {
        return FaceKind::Mono;
    }
    if (holds_any(lower, {"arial", "helvetica", "sans", "univers", "verdana", "tahoma", "gothic", "calibri", "segoe",
                          "trebuchet", "futura", "frutiger", "optima", "franklin", "geneva", "grotesk", "grotesque",
                          "myriad", "avant garde"}) ||
        starts_a_word(lower, {"helv", "swiss", "gill"})) {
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
