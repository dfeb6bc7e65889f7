#include "document/wp5/file/wp5_header_error.hpp"

namespace vt {

std::string Wp5HeaderError::message() const {
    // The magic's bytes as lower-case hex pairs, one space apart.
    return format_error_text(kWp5HeaderErrorTexts, kind, fmt::arg("actual", actual),
                             fmt::arg("minimum", kWpHeaderSize), fmt::arg("found", fmt::join(found, " ")));
}

}  // namespace vt
