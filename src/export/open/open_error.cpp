#include "export/open/open_error.hpp"

namespace vt {

OpenError OpenError::from_file(WpFileError error) {
    OpenErrorKind kind = OpenErrorKind::Damaged;
    switch (error.kind) {
        case WpFileErrorKind::Encrypted: kind = OpenErrorKind::Encrypted; break;
        case WpFileErrorKind::Unsupported: kind = OpenErrorKind::UnsupportedVersion; break;
        case WpFileErrorKind::PrefixRewrite:
        case WpFileErrorKind::InvalidDocumentOffset: kind = OpenErrorKind::Damaged; break;
    }
    return {.kind = kind, .file = std::move(error)};
}

std::string OpenError::message() const {
    return format_error_text(kOpenErrorTexts, kind, fmt::arg("source", source_message()));
}

std::string OpenError::source_message() const {
    switch (kind) {
        case OpenErrorKind::Read: return io.message;
        case OpenErrorKind::NotUtf8: return utf8.message();
        case OpenErrorKind::NotWpFile: return header.message();
        case OpenErrorKind::Encrypted:
        case OpenErrorKind::UnsupportedVersion:
        case OpenErrorKind::Damaged: return file.message();
    }
    return {};
}

}  // namespace vt
