// The error of the raw WP file layer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error_text.hpp"

namespace vt {

enum class WpFileErrorKind {
    Encrypted,
    Unsupported,
    PrefixRewrite,
    InvalidDocumentOffset,
};

inline constexpr std::array<ErrorText<WpFileErrorKind>, 4> kWpFileErrorTexts{{
    {WpFileErrorKind::Encrypted, "encrypted WP files are preserved by the raw reader but cannot be edited"},
    {WpFileErrorKind::Unsupported, "{detail}"},
    {WpFileErrorKind::PrefixRewrite, "cannot update prefix resources: {detail}"},
    {WpFileErrorKind::InvalidDocumentOffset, "document offset {offset} exceeds file length {file_len}"},
}};
static_assert(error_texts_in_order(kWpFileErrorTexts));

struct WpFileError {
    WpFileErrorKind kind = WpFileErrorKind::Encrypted;
    // Unsupported and PrefixRewrite: their fixed text.
    std::string detail;
    // InvalidDocumentOffset: the document offset and the file length.
    std::uint64_t offset = 0;
    std::uint64_t file_len = 0;

    static WpFileError encrypted() { return {}; }
    static WpFileError unsupported(std::string_view text) {
        return {WpFileErrorKind::Unsupported, std::string(text), 0, 0};
    }
    static WpFileError prefix_rewrite(std::string_view text) {
        return {WpFileErrorKind::PrefixRewrite, std::string(text), 0, 0};
    }
    static WpFileError invalid_document_offset(std::uint64_t offset, std::uint64_t file_len) {
        return {WpFileErrorKind::InvalidDocumentOffset, {}, offset, file_len};
    }

    // The display text.
    std::string message() const;

    friend bool operator==(const WpFileError&, const WpFileError&) = default;
};

// The display text: an alias of message() under the name callers use
// (docs/architecture.md, "Conventions").
inline std::string fmt_wp_file_error(const WpFileError& error) { return error.message(); }

}  // namespace vt
