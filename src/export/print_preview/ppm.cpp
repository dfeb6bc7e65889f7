/*
 * Reads a binary PPM from memory in one pass. next_ppm_token moves a shared position through the
 * header, and parse_ppm takes magic, width, height and maxval in that order, then copies the rest
 * as pixels. The size limits are checked before that copy is made.
 */
#include "export/print_preview/ppm.hpp"

#include <string>

#include "base/ascii.hpp"
#include "base/decimal.hpp"
#include "export/print_preview/pdfinfo_output.hpp"
#include "export/print_preview/preview_messages.hpp"

namespace vt {

namespace {

std::unexpected<IoError> invalid() { return std::unexpected(IoError::other(std::string(kPreviewBadPpm))); }

}  // namespace

std::optional<std::string_view> next_ppm_token(ByteView bytes, std::size_t& position) {
    // A comment stops at its line end, which the next round skips as white space, so comments and
    // blanks may alternate freely.
    while (position < bytes.size()) {
        if (is_ascii_white_space(bytes[position])) {
            ++position;
        } else if (bytes[position] == '#') {
            while (position < bytes.size() && bytes[position] != '\n' && bytes[position] != '\r') ++position;
        } else {
            break;
        }
    }
    if (position >= bytes.size()) return std::nullopt;
    const std::size_t start = position;
    while (position < bytes.size() && !is_ascii_white_space(bytes[position])) ++position;
    // The view points into bytes and is valid only as long as that data is.
    return std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, position - start);
}

IoResult<PpmImage> parse_ppm(ByteView bytes) {
    std::size_t position = 0;
    const auto magic = next_ppm_token(bytes, position);
    // An empty optional compares unequal to "P6", so empty input fails here too.
    if (magic != "P6") return invalid();
    const auto width_token = next_ppm_token(bytes, position);
    const auto height_token = next_ppm_token(bytes, position);
    if (!width_token || !height_token) return invalid();
    const auto width = parse_unsigned_decimal<std::uint32_t>(*width_token);
    const auto height = parse_unsigned_decimal<std::uint32_t>(*height_token);
    if (!width || !height) return invalid();
    if (next_ppm_token(bytes, position) != "255") return invalid();
    // Widened before multiplying: in 32 bits, 65536 × 65536 would wrap to 0 and slip under the
    // limit.
    const std::uint64_t pixels = std::uint64_t{*width} * *height;
    if (*width == 0 || *height == 0 || pixels > kMaxPpmPixels) return invalid();
    if (position >= bytes.size() || !is_ascii_white_space(bytes[position])) return invalid();
    if (bytes[position] == '\r' && position + 1 < bytes.size() && bytes[position + 1] == '\n') {
        position += 2;
    } else {
        position += 1;
    }
    // position is at most bytes.size() here, so the subtraction cannot wrap. A 2 × 1 image needs
    // exactly 6 bytes.
    if (bytes.size() - position != pixels * 3) return invalid();
    return PpmImage{*width, *height, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(position), bytes.end())};
}

}  // namespace vt
