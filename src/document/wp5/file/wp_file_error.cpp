#include "document/wp5/file/wp_file_error.hpp"

#include <fmt/format.h>

namespace vt {

std::string WpFileError::message() const {
    switch (kind) {
        case WpFileErrorKind::Encrypted:
            return "encrypted WP files are preserved by the raw reader but cannot be edited";
        case WpFileErrorKind::Unsupported: return detail;
        case WpFileErrorKind::PrefixRewrite: return fmt::format("cannot update prefix resources: {}", detail);
        case WpFileErrorKind::InvalidDocumentOffset:
            return fmt::format("document offset {} exceeds file length {}", offset, file_len);
    }
    return {};
}

}  // namespace vt
