/*
 * Picks the kind's text from the table and fills in {text}.
 */
#include "export/font_service/font_service_error.hpp"

namespace vt {

std::string FontServiceError::message() const {
    return format_error_text(kFontServiceErrorTexts, kind, fmt::arg("text", text));
}

}  // namespace vt
