// Why a save could not produce the file's new bytes. Every failure leaves the
// document, the input file and the file on disk untouched.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/error_text.hpp"
#include "document/equation_box/equation_box_error.hpp"
#include "document/wp5/file/wp_file_error.hpp"
#include "document/wp5/wpu8/wpu8_error.hpp"

namespace vt {

enum class SaveErrorKind : std::uint8_t {
    File = 0,                      // a WpFileError, shown as it is
    Graphic = 1,                   // "Image: {}"
    Conversion = 2,                // the text itself
    StructureTooLong = 3,          // a subdocument function over 65,535 bytes
    UnsupportedExtension = 4,      // a damaged WPU8 record under the native-only policy
    UnrepresentableCharacter = 5,  // a character without a WP 5.1 form under the native-only policy
    Equation = 6,                  // an equation box that cannot be built
    UnicodeExtension = 7,          // a WPU8 record that cannot be written
};

// {source} is the text of the error passed on, {character} the character
// quoted as a character literal.
inline constexpr std::array<ErrorText<SaveErrorKind>, 8> kSaveErrorTexts{{
    {SaveErrorKind::File, "{source}"},
    {SaveErrorKind::Graphic, "Image: {text}"},
    {SaveErrorKind::Conversion, "{text}"},
    {SaveErrorKind::StructureTooLong, "subdocument exceeds the WP function size limit"},
    {SaveErrorKind::UnsupportedExtension,
     "opaque or damaged WPU8 at element {index} cannot be converted to strict WP 5.1"},
    {SaveErrorKind::UnrepresentableCharacter, "character {character} at element {index} has no strict WP 5.1 mapping"},
    {SaveErrorKind::Equation, "equation at element {index}: {source}"},
    {SaveErrorKind::UnicodeExtension, "Unicode run at element {index}: {source}"},
}};
static_assert(error_texts_in_order(kSaveErrorTexts));

struct SaveError {
    SaveErrorKind kind = SaveErrorKind::Conversion;
    WpFileError file{};      // File
    std::string text{};      // Graphic, Conversion
    std::size_t index = 0;   // the element's position in the list being encoded
    char32_t character = 0;  // UnrepresentableCharacter
    EquationBoxError equation = EquationBoxErrorKind::NotEquationBox;  // Equation
    Wpu8Error wpu8{};                                                  // UnicodeExtension

    static SaveError from_file(WpFileError error);
    static SaveError graphic(std::string text);
    static SaveError conversion(std::string text);
    static SaveError structure_too_long();
    static SaveError unsupported_extension(std::size_t index);
    static SaveError unrepresentable_character(std::size_t index, char32_t character);
    static SaveError equation_error(std::size_t index, EquationBoxError error);
    static SaveError unicode_extension(std::size_t index, Wpu8Error error);

    // The display text.
    std::string message() const;
    // The display text of the error this one passes on (the WpFileError,
    // EquationBoxError or Wpu8Error), none for the others.
    std::optional<std::string> source_message() const;

    friend bool operator==(const SaveError&, const SaveError&) = default;
};

// The display text: an alias of message() under the name callers use
// (docs/architecture.md, "Conventions").
inline std::string fmt_save_error(const SaveError& error) { return error.message(); }

}  // namespace vt
