/*
 * Takes the text of the one wrapped error that `kind` selects and passes it through the message
 * table; the other two are not read.
 */
#include "editor/model/editor_error.hpp"

namespace vt {

std::string EditorError::message() const {
    std::string source;
    switch (kind) {
        case EditorErrorKind::Io: source = io.message; break;
        case EditorErrorKind::Wp5Header: source = header.message(); break;
        case EditorErrorKind::WpFile: source = file.message(); break;
    }
    return format_error_text(kEditorErrorTexts, kind, fmt::arg("source", source));
}

}  // namespace vt
