// Why an equation box could not be built, read or rewritten.
#pragma once

#include <array>
#include <string>

#include "base/error_text.hpp"

namespace vt {

enum class EquationBoxErrorKind {
    NotEquationBox,
    MissingNestedFunction,
    InvalidNestedFunction,
    NonAsciiSource,
    ExtendedSource,
    SourceTooLong,
};

inline constexpr std::array<ErrorText<EquationBoxErrorKind>, 6> kEquationBoxErrorTexts{{
    {EquationBoxErrorKind::NotEquationBox, "not a WP 5.1 equation box"},
    {EquationBoxErrorKind::MissingNestedFunction, "equation box has no nested equation function"},
    {EquationBoxErrorKind::InvalidNestedFunction, "nested equation function is inconsistent"},
    {EquationBoxErrorKind::NonAsciiSource, "equation source contains a non-ASCII character"},
    {EquationBoxErrorKind::ExtendedSource, "extended equation syntax requires a WPU8 save"},
    {EquationBoxErrorKind::SourceTooLong, "equation source exceeds the WP 5.1 function size limit"},
}};
static_assert(error_texts_in_order(kEquationBoxErrorTexts));

struct EquationBoxError {
    EquationBoxErrorKind kind = EquationBoxErrorKind::NotEquationBox;

    // The kind is all there is to say, so a kind is an error of its own.
    constexpr EquationBoxError() = default;
    constexpr EquationBoxError(EquationBoxErrorKind error_kind) : kind(error_kind) {}

    std::string message() const { return format_error_text(kEquationBoxErrorTexts, kind); }

    friend bool operator==(const EquationBoxError&, const EquationBoxError&) = default;
};

}  // namespace vt
