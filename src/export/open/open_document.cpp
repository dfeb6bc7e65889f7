#include "export/open/open_document.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "base/memory_room.hpp"
#include "base/read_fd.hpp"
#include "base/regular_file.hpp"
#include "base/watched_read.hpp"
#include "base/text_display.hpp"
#include "base/utf8.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "export/markdown/markdown_import.hpp"
#include "export/open/markdown_path.hpp"
#include "export/open/open_cost.hpp"

namespace vt {

namespace {

std::expected<LoadedDocument, OpenError> open_markdown(Bytes text) {
    if (auto bad = first_utf8_error(text)) return std::unexpected(OpenError::not_utf8(*bad));
    // A Markdown document has no WP bytes of its own: it sits on the blank
    // WP 5.1 file, so that saving and the header checks see an ordinary one.
    // Its text points into the file's bytes, which it keeps.
    FileBytes source(std::move(text));
    Document document = import_markdown(source.shared());
    return LoadedDocument{blank_ru51_file(), std::move(document), std::move(source)};
}

std::expected<LoadedDocument, OpenError> open_wp(Bytes bytes) {
    auto file = parse_wp_file(std::move(bytes));
    if (!file) return std::unexpected(OpenError::not_wp_file(file.error()));
    auto document = decode_document(*file);
    if (!document) return std::unexpected(OpenError::from_file(std::move(document.error())));
    FileBytes source = file->bytes;
    return LoadedDocument{std::move(*file), std::move(*document), std::move(source)};
}

std::string path_text(const std::filesystem::path& path) { return display_safe(path.native()); }

// Decodes the bytes; memory running out on the way is an answer, not the
// end of the program.
std::expected<LoadedDocument, OpenError> decode_bytes(const std::filesystem::path& path, Bytes bytes) {
    const std::uint64_t size = bytes.size();
    try {
        if (is_markdown_path(path)) return open_markdown(std::move(bytes));
        return open_wp(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return std::unexpected(OpenError::out_of_memory(path_text(path), size));
    }
}

// The WP header's magic, looked at before anything else is read.
constexpr std::array<std::uint8_t, 4> kWpMagic{0xFF, 0x57, 0x50, 0x43};

// A WP name's file that is plainly no WP file (too short for the header,
// without the magic) is told from its first bytes, before the rest is read
// or memory is taken for it. Other files, and files that cannot be looked
// at here (no regular file), go on to the read, which says what they are.
std::optional<Wp5HeaderError> header_refusal(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(info.st_size < 0 ? 0 : info.st_size);
    if (size < kWpHeaderSize) return Wp5HeaderError::too_short(size);
    std::array<std::uint8_t, 4> first{};
    std::size_t have = 0;
    while (have < first.size()) {
        const ssize_t got = ::pread(fd, first.data() + have, first.size() - have, static_cast<off_t>(have));
        if (got < 0 && errno == EINTR) continue;
        // A read that fails here fails the read that follows, with its error.
        if (got <= 0) return std::nullopt;
        have += static_cast<std::size_t>(got);
    }
    if (first != kWpMagic) return Wp5HeaderError::bad_magic(first);
    return std::nullopt;
}

// Reads the open file whole, judging its cost as the bytes come in: on its
// size first (before any memory is taken for it), then on what the bytes
// read show; the read stops as soon as the cost is more than the memory
// there is.
std::expected<Bytes, OpenError> read_judged(int fd, const std::filesystem::path& path, bool markdown) {
    if (!markdown) {
        if (auto refused = header_refusal(fd)) return std::unexpected(OpenError::not_wp_file(*refused));
    }
    const std::optional<std::uint64_t> room = memory_room();
    OpenCost cost(markdown);
    std::uint64_t size = 0;
    bool refused = false;
    auto bytes = read_open_regular_file(fd, [&](ByteView read, std::uint64_t file_size) {
        size = file_size;
        refused = room && cost.update(read, file_size) > *room;
        return !refused;
    });
    if (refused) return std::unexpected(OpenError::too_large(path_text(path), size, *room));
    if (!bytes) {
        IoError error = std::move(bytes.error());
        if (error.kind == IoErrorKind::FileTooLarge && error.message == kTooLargeForMemoryText) {
            return std::unexpected(OpenError::out_of_memory(path_text(path), size));
        }
        return std::unexpected(OpenError::read(std::move(error)));
    }
    return std::move(*bytes);
}

// The refusals of a path that is no document file say which path it was;
// the system's errors stand alone.
OpenError named_refusal(const std::filesystem::path& path, OpenError error) {
    const IoErrorKind kind = error.io.kind;
    if (error.kind == OpenErrorKind::Read &&
        (kind == IoErrorKind::NotRegularFile || kind == IoErrorKind::ChangedWhileReading)) {
        error.io.message = fmt::format("{}: {}", path_text(path), error.io.message);
    }
    return error;
}

}  // namespace

std::expected<Bytes, OpenError> read_document_bytes(const std::filesystem::path& path, bool markdown) {
    auto fd = open_for_reading(path);
    if (!fd) return std::unexpected(OpenError::read(std::move(fd.error())));
    return read_judged(fd->get(), path, markdown);
}

std::expected<LoadedDocument, OpenError> open_document(const std::filesystem::path& path) {
    auto bytes = read_document_bytes(path, is_markdown_path(path));
    if (!bytes) return std::unexpected(named_refusal(path, std::move(bytes.error())));
    return decode_bytes(path, std::move(*bytes));
}

std::expected<LoadedDocument, OpenError> open_document_file(const std::filesystem::path& path, int fd) {
    auto bytes = read_judged(fd, path, is_markdown_path(path));
    if (!bytes) return std::unexpected(named_refusal(path, std::move(bytes.error())));
    return decode_bytes(path, std::move(*bytes));
}

std::expected<LoadedDocument, OpenError> open_document_bytes(const std::filesystem::path& path, Bytes bytes) {
    OpenCost cost(is_markdown_path(path));
    const std::optional<std::uint64_t> room = memory_room();
    if (room && cost.update(bytes, bytes.size()) > *room) {
        return std::unexpected(OpenError::too_large(path_text(path), bytes.size(), *room));
    }
    return decode_bytes(path, std::move(bytes));
}

}  // namespace vt
