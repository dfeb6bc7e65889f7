/*
 * Reads a font through the bounded file reader and rewords the refusals that concern the font's
 * kind or size.
 */
#include "media/fonts/font_file.hpp"

#include "base/regular_file.hpp"
#include "media/fonts/validate_font.hpp"

namespace vt {

IoResult<Bytes> read_font_file(const std::filesystem::path& path) {
    auto data = read_regular_file(path, kMaxFontBytes);
    if (data) return data;
    switch (data.error().kind) {
        case IoErrorKind::IsADirectory:
        case IoErrorKind::NotRegularFile: return std::unexpected(IoError::other("Font is not a regular file"));
        case IoErrorKind::FileTooLarge: return std::unexpected(IoError::other("Font exceeds 16 MiB"));
        // Other errors go back unchanged, so their kind still reaches the caller.
        default: return data;
    }
}

}  // namespace vt
