/*
 * Words a code stream error by filling its kind's text pattern with the stored counts.
 */
#include "document/wp5/stream/code_token.hpp"

namespace vt {

std::string CodeStreamError::message() const {
    return format_error_text(kCodeStreamErrorTexts, kind, fmt::arg("available", available),
                             fmt::arg("needed", needed), fmt::arg("length", length));
}

}  // namespace vt
