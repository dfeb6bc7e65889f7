/*
 * Builds the errors for a document that could not be opened and turns them into text. Each factory
 * fills only the members its kind uses and leaves the rest at their defaults, so kind decides
 * which members carry meaning. message() picks the text for the kind and fills it from
 * source_message(), the path and the sizes.
 */
#include "export/open/open_error.hpp"

#include "base/byte_size_text.hpp"

namespace vt {

OpenError OpenError::read(IoError error) {
    OpenError out;
    // kind keeps its default, Read, so only the source is stored.
    out.io = std::move(error);
    return out;
}

OpenError OpenError::not_utf8(Utf8Error error) {
    OpenError out;
    out.kind = OpenErrorKind::NotUtf8;
    out.utf8 = error;
    return out;
}

OpenError OpenError::not_wp_file(Wp5HeaderError error) {
    OpenError out;
    out.kind = OpenErrorKind::NotWpFile;
    out.header = error;
    return out;
}

OpenError OpenError::too_large(std::string path, std::uint64_t size, std::uint64_t room) {
    // Borrows the path and size from out_of_memory(), so the kind has to be overwritten
    // afterwards.
    OpenError out = out_of_memory(std::move(path), size);
    out.kind = OpenErrorKind::TooLarge;
    out.room = room;
    return out;
}

OpenError OpenError::out_of_memory(std::string path, std::uint64_t size) {
    OpenError out;
    out.kind = OpenErrorKind::OutOfMemory;
    out.path = std::move(path);
    out.size = size;
    return out;
}

OpenError OpenError::from_file(WpFileError error) {
    OpenErrorKind kind = OpenErrorKind::Damaged;
    switch (error.kind) {
        case WpFileErrorKind::Encrypted: kind = OpenErrorKind::Encrypted; break;
        case WpFileErrorKind::Unsupported: kind = OpenErrorKind::UnsupportedVersion; break;
        case WpFileErrorKind::PrefixRewrite:
        case WpFileErrorKind::InvalidDocumentOffset: kind = OpenErrorKind::Damaged; break;
    }
    OpenError out;
    out.kind = kind;
    // The switch has already read error.kind, so the error can be moved from here.
    out.file = std::move(error);
    return out;
}

std::string OpenError::message() const {
    // All four arguments are passed for each kind, and the kind's text uses the ones it names.
    return format_error_text(kOpenErrorTexts, kind, fmt::arg("source", source_message()), fmt::arg("path", path),
                             fmt::arg("size", byte_size_text(size)), fmt::arg("room", byte_size_text(room)));
}

std::string OpenError::source_message() const {
    switch (kind) {
        case OpenErrorKind::Read: return io.message;
        case OpenErrorKind::NotUtf8: return utf8.message();
        case OpenErrorKind::NotWpFile: return header.message();
        case OpenErrorKind::Encrypted:
        case OpenErrorKind::UnsupportedVersion:
        case OpenErrorKind::Damaged: return file.message();
        case OpenErrorKind::TooLarge:
        case OpenErrorKind::OutOfMemory: return {};
    }
    return {};
}

}  // namespace vt
