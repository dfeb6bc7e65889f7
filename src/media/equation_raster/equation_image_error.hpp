// Why an equation could not be drawn: a zero cell or area size from the
// terminal, or an equation beyond the limits of the layout and the raster.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace vt {

enum class EquationImageErrorKind : std::uint8_t {
    InvalidCellSize,
    ImageTooLarge,
};

// Each kind with its debug name and its message, in the kinds' order.
struct EquationImageErrorText {
    EquationImageErrorKind kind;
    std::string_view name;
    std::string_view text;
};

inline constexpr std::array<EquationImageErrorText, 2> kEquationImageErrorTexts = {{
    {EquationImageErrorKind::InvalidCellSize, "InvalidCellSize", "terminal reported a zero-sized cell or preview area"},
    {EquationImageErrorKind::ImageTooLarge, "ImageTooLarge",
     "equation exceeds the local preview budget; source retained"},
}};

struct EquationImageError {
    EquationImageErrorKind kind = EquationImageErrorKind::ImageTooLarge;

    static EquationImageError invalid_cell_size() { return {EquationImageErrorKind::InvalidCellSize}; }
    static EquationImageError image_too_large() { return {EquationImageErrorKind::ImageTooLarge}; }

    // The text shown to the user.
    std::string message() const;
    // The kind's name, for debug output.
    std::string_view name() const;

    friend bool operator==(const EquationImageError&, const EquationImageError&) = default;
};

template <typename T>
using EquationImageResult = std::expected<T, EquationImageError>;

// Shorthand for the failure every limit of the layout and the raster gives.
inline std::unexpected<EquationImageError> image_too_large() {
    return std::unexpected(EquationImageError::image_too_large());
}

}  // namespace vt
