/*
 * Gives every way of opening a document one result type: editor_result turns an opener's OpenError
 * into an EditorError, and blank_editor_document decodes a blank file instead.
 */
#include "editor/files/load_editor_document.hpp"

#include <sys/stat.h>

#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "export/open/open_document.hpp"

namespace vt {

EditorResult<LoadedDocument> blank_editor_document() {
    LoadedDocument loaded;
    loaded.file = blank_ru51_file();
    auto document = decode_document(loaded.file);
    if (!document) return std::unexpected(EditorError::from_file(document.error()));
    loaded.document = std::move(*document);
    return loaded;
}

namespace {

EditorResult<LoadedDocument> editor_result(std::expected<LoadedDocument, OpenError> opened) {
    if (!opened) {
        const OpenError& error = opened.error();
        // Only a Read failure keeps its own IoError; any other kind becomes invalid data carrying
        // the opener's message.
        IoError io = error.kind == OpenErrorKind::Read ? error.io : IoError::invalid_data(error.message());
        return std::unexpected(EditorError::from_io(std::move(io)));
    }
    return std::move(*opened);
}

}  // namespace

EditorResult<LoadedDocument> load_editor_document(const std::optional<std::filesystem::path>& path) {
    struct stat info {};
    // The optional is tested first, since reading through an empty one is undefined. stat follows
    // links, so a dangling link opens blank, while a directory passes on to open_document.
    if (!path || ::stat(path->c_str(), &info) != 0) return blank_editor_document();
    return editor_result(open_document(*path));
}

EditorResult<LoadedDocument> load_editor_file(const std::filesystem::path& path, int fd) {
    return editor_result(open_document_file(path, fd));
}

// Takes the bytes by value: a caller that still needs them, as restore_interrupted_save does for
// its write, passes an lvalue and keeps its own.
EditorResult<LoadedDocument> load_editor_bytes(const std::filesystem::path& path, Bytes bytes) {
    return editor_result(open_document_bytes(path, std::move(bytes)));
}

}  // namespace vt
