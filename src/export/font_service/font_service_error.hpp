// Why a font-service request gave no result, with the texts the font
// browser shows in its message line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/error_text.hpp"

namespace vt {

enum class FontServiceErrorKind : std::uint8_t {
    Unavailable,      // python3 could not be started, or did not end within its limit
    InvalidResponse,  // standard output was not one JSON value
    Script,           // the script answered with an error object
};

// {text} is the script's own message.
inline constexpr std::array<ErrorText<FontServiceErrorKind>, 3> kFontServiceErrorTexts{{
    {FontServiceErrorKind::Unavailable, "Font browser needs Python 3 and a working network (or its cached catalog)"},
    {FontServiceErrorKind::InvalidResponse, "Font service returned an invalid response"},
    {FontServiceErrorKind::Script, "{text}"},
}};
static_assert(error_texts_in_order(kFontServiceErrorTexts));

struct FontServiceError {
    FontServiceErrorKind kind = FontServiceErrorKind::Unavailable;
    std::string text{};  // Script: the "error" member of the reply

    static FontServiceError unavailable() { return {.kind = FontServiceErrorKind::Unavailable}; }
    static FontServiceError invalid_response() { return {.kind = FontServiceErrorKind::InvalidResponse}; }
    static FontServiceError script(std::string message) {
        return {.kind = FontServiceErrorKind::Script, .text = std::move(message)};
    }

    std::string message() const;

    friend bool operator==(const FontServiceError&, const FontServiceError&) = default;
};

}  // namespace vt
