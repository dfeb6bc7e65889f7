/*
 * Builds the error values a failed save returns and turns them into display text. Each factory
 * sets the kind and only the fields that kind uses, leaving the rest at their defaults, so kind
 * must be checked before another field is trusted. For display, the kind picks a template, which
 * is filled from those fields and from the text of a passed-on error.
 */
#include "document/wp5/encode/save_error.hpp"

#include "base/text_display.hpp"
#include "base/utf8.hpp"

namespace vt {

namespace {

// The character between single quotes: a quote and a backslash get a
// backslash, controls and other invisible characters their \u{..} form.
std::string quoted_char(char32_t c) {
    if (c == U'\'') return "'\\''";
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return fmt::format("'\\u{{{:x}}}'", static_cast<std::uint32_t>(c));
    std::string inner = debug_quote(utf8_of(c));
    inner = inner.substr(1, inner.size() - 2);  // drop the double quotes
    // A double quote needs its backslash only between double quotes, so it is dropped here.
    if (inner == "\\\"") inner = "\"";
    return "'" + inner + "'";
}

}  // namespace

SaveError SaveError::from_file(WpFileError error) { return {.kind = SaveErrorKind::File, .file = std::move(error)}; }
SaveError SaveError::graphic(std::string text) { return {.kind = SaveErrorKind::Graphic, .text = std::move(text)}; }
SaveError SaveError::conversion(std::string text) {
    return {.kind = SaveErrorKind::Conversion, .text = std::move(text)};
}
SaveError SaveError::structure_too_long() { return {.kind = SaveErrorKind::StructureTooLong}; }
SaveError SaveError::unsupported_extension(std::size_t index) {
    return {.kind = SaveErrorKind::UnsupportedExtension, .index = index};
}
SaveError SaveError::unrepresentable_character(std::size_t index, char32_t character) {
    return {.kind = SaveErrorKind::UnrepresentableCharacter, .index = index, .character = character};
}
SaveError SaveError::equation_error(std::size_t index, EquationBoxError error) {
    return {.kind = SaveErrorKind::Equation, .index = index, .equation = error};
}
SaveError SaveError::unicode_extension(std::size_t index, Wpu8Error error) {
    return {.kind = SaveErrorKind::UnicodeExtension, .index = index, .wpu8 = error};
}

std::string SaveError::message() const {
    // All arguments are built whatever the kind, so quoted_char also runs on the default character
    // 0.
    return format_error_text(kSaveErrorTexts, kind, fmt::arg("source", source_message().value_or("")),
                             fmt::arg("text", text), fmt::arg("index", index),
                             fmt::arg("character", quoted_char(character)));
}

std::optional<std::string> SaveError::source_message() const {
    // The kind decides which member is read, because equation holds a default error even when none
    // occurred.
    switch (kind) {
        case SaveErrorKind::File: return file.message();
        case SaveErrorKind::Equation: return equation.message();
        case SaveErrorKind::UnicodeExtension: return wpu8.message();
        default: return std::nullopt;
    }
}

}  // namespace vt
