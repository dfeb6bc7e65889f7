// Why an equation box could not be built, read or rewritten.
#pragma once

#include <string_view>

namespace vt {

enum class EquationBoxError {
    NotEquationBox,
    MissingNestedFunction,
    InvalidNestedFunction,
    NonAsciiSource,
    ExtendedSource,
    SourceTooLong,
};

inline std::string_view equation_box_error_text(EquationBoxError error) {
    switch (error) {
        case EquationBoxError::NotEquationBox: return "not a WP 5.1 equation box";
        case EquationBoxError::MissingNestedFunction: return "equation box has no nested equation function";
        case EquationBoxError::InvalidNestedFunction: return "nested equation function is inconsistent";
        case EquationBoxError::NonAsciiSource: return "equation source contains a non-ASCII character";
        case EquationBoxError::ExtendedSource: return "extended equation syntax requires a WPU8 save";
        case EquationBoxError::SourceTooLong: return "equation source exceeds the WP 5.1 function size limit";
    }
    return "equation box error";
}

}  // namespace vt
