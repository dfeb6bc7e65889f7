#include "export/open/open_document.hpp"

#include <memory>
#include <utility>

#include <fmt/format.h>

#include "base/regular_file.hpp"
#include "base/text_display.hpp"
#include "base/utf8.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "export/markdown/markdown_import.hpp"
#include "export/open/markdown_path.hpp"

namespace vt {

namespace {

std::expected<LoadedDocument, OpenError> open_markdown(Bytes text) {
    if (auto bad = first_utf8_error(text)) return std::unexpected(OpenError::not_utf8(*bad));
    // A Markdown document has no WP bytes of its own: it sits on the blank
    // WP 5.1 file, so that saving and the header checks see an ordinary one.
    // Its text points into the file's bytes, which it keeps.
    return LoadedDocument{blank_ru51_file(), import_markdown(std::make_shared<const Bytes>(std::move(text)))};
}

std::expected<LoadedDocument, OpenError> open_wp(Bytes bytes) {
    auto file = parse_wp_file(std::move(bytes));
    if (!file) return std::unexpected(OpenError::not_wp_file(file.error()));
    auto document = decode_document(*file);
    if (!document) return std::unexpected(OpenError::from_file(std::move(document.error())));
    return LoadedDocument{std::move(*file), std::move(*document)};
}

}  // namespace

std::expected<LoadedDocument, OpenError> open_document(const std::filesystem::path& path) {
    auto bytes = read_regular_file(path);
    if (!bytes) {
        IoError error = std::move(bytes.error());
        // The system's errors stand alone; the refusals of a path that is no
        // document file say which path it was.
        if (error.kind == IoErrorKind::NotRegularFile || error.kind == IoErrorKind::FileTooLarge ||
            error.kind == IoErrorKind::ChangedWhileReading) {
            error.message = fmt::format("{}: {}", display_safe(path.native()), error.message);
        }
        return std::unexpected(OpenError::read(std::move(error)));
    }
    return open_document_bytes(path, std::move(*bytes));
}

std::expected<LoadedDocument, OpenError> open_document_bytes(const std::filesystem::path& path, Bytes bytes) {
    if (is_markdown_path(path)) return open_markdown(std::move(bytes));
    return open_wp(std::move(bytes));
}

}  // namespace vt
