/*
 * Fills the table's text for an error's kind with its numbers.
 */
#include "document/wp5/wpu8/wpu8_error.hpp"

namespace vt {

std::string Wpu8Error::message() const {
    return format_error_text(kWpu8ErrorTexts, kind, fmt::arg("actual", actual), fmt::arg("maximum", maximum));
}

}  // namespace vt
