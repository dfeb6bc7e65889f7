#include "document/wp5/encode/save_error.hpp"

#include <fmt/format.h>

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
    if (inner == "\\\"") inner = "\"";
    return "'" + inner + "'";
}

}  // namespace

SaveError SaveError::from_file(WpFileError error) {
    SaveError e;
    e.kind = SaveErrorKind::File;
    e.file = error;
    return e;
}
SaveError SaveError::graphic(std::string text) {
    SaveError e;
    e.kind = SaveErrorKind::Graphic;
    e.text = std::move(text);
    return e;
}
SaveError SaveError::conversion(std::string text) {
    SaveError e;
    e.kind = SaveErrorKind::Conversion;
    e.text = std::move(text);
    return e;
}
SaveError SaveError::structure_too_long() {
    SaveError e;
    e.kind = SaveErrorKind::StructureTooLong;
    return e;
}
SaveError SaveError::unsupported_extension(std::size_t index) {
    SaveError e;
    e.kind = SaveErrorKind::UnsupportedExtension;
    e.index = index;
    return e;
}
SaveError SaveError::unrepresentable_character(std::size_t index, char32_t character) {
    SaveError e;
    e.kind = SaveErrorKind::UnrepresentableCharacter;
    e.index = index;
    e.character = character;
    return e;
}
SaveError SaveError::equation_error(std::size_t index, EquationBoxError error) {
    SaveError e;
    e.kind = SaveErrorKind::Equation;
    e.index = index;
    e.equation = error;
    return e;
}
SaveError SaveError::unicode_extension(std::size_t index, Wpu8Error error) {
    SaveError e;
    e.kind = SaveErrorKind::UnicodeExtension;
    e.index = index;
    e.wpu8 = error;
    return e;
}

std::string SaveError::message() const {
    switch (kind) {
        case SaveErrorKind::File: return file.message();
        case SaveErrorKind::Graphic: return fmt::format("Image: {}", text);
        case SaveErrorKind::Conversion: return text;
        case SaveErrorKind::StructureTooLong: return "subdocument exceeds the WP function size limit";
        case SaveErrorKind::UnsupportedExtension:
            return fmt::format("opaque or damaged WPU8 at element {} cannot be converted to strict WP 5.1", index);
        case SaveErrorKind::UnrepresentableCharacter:
            return fmt::format("character {} at element {} has no strict WP 5.1 mapping", quoted_char(character),
                               index);
        case SaveErrorKind::Equation:
            return fmt::format("equation at element {}: {}", index, equation_box_error_text(equation));
        case SaveErrorKind::UnicodeExtension:
            return fmt::format("Unicode run at element {}: {}", index, describe(wpu8));
    }
    return {};
}

std::optional<std::string> SaveError::source_message() const {
    switch (kind) {
        case SaveErrorKind::File: return file.message();
        case SaveErrorKind::Equation: return std::string(equation_box_error_text(equation));
        case SaveErrorKind::UnicodeExtension: return describe(wpu8);
        default: return std::nullopt;
    }
}

}  // namespace vt
