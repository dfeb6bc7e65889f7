// The error an editor run ends with: a terminal or file failure, or the
// built-in blank document failing to decode. Its text is the wrapped
// error's own text.
#pragma once

#include <array>
#include <string>

#include "base/error_text.hpp"
#include "base/io_error.hpp"
#include "document/wp5/file/wp5_header_error.hpp"
#include "document/wp5/file/wp_file_error.hpp"

namespace vt {

enum class EditorErrorKind { Io, Wp5Header, WpFile };

inline constexpr std::array<ErrorText<EditorErrorKind>, 3> kEditorErrorTexts{{
    {EditorErrorKind::Io, "{source}"},
    {EditorErrorKind::Wp5Header, "{source}"},
    {EditorErrorKind::WpFile, "{source}"},
}};
static_assert(error_texts_in_order(kEditorErrorTexts));

struct EditorError {
    EditorErrorKind kind = EditorErrorKind::Io;
    IoError io{};
    Wp5HeaderError header{};
    WpFileError file{};

    static EditorError from_io(IoError error) { return {.kind = EditorErrorKind::Io, .io = std::move(error)}; }
    static EditorError from_header(Wp5HeaderError error) {
        return {.kind = EditorErrorKind::Wp5Header, .header = std::move(error)};
    }
    static EditorError from_file(WpFileError error) {
        return {.kind = EditorErrorKind::WpFile, .file = std::move(error)};
    }

    std::string message() const;
};

template <typename T>
using EditorResult = std::expected<T, EditorError>;

}  // namespace vt
