/*
 * Fills the error's detail, offset and file length into the text for its kind.
 */
#include "document/wp5/file/wp_file_error.hpp"

namespace vt {

std::string WpFileError::message() const {
    return format_error_text(kWpFileErrorTexts, kind, fmt::arg("detail", detail), fmt::arg("offset", offset),
                             fmt::arg("file_len", file_len));
}

}  // namespace vt
