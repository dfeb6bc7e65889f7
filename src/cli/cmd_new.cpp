#include "cli/cmd_new.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include <fmt/format.h>
#include <cstdio>

#include "base/io_error.hpp"
#include "cli/demo_document.hpp"
#include "cli/path_text.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "export/markdown/markdown_export.hpp"
#include "export/open/markdown_path.hpp"

namespace vt {

namespace {

// Creates the file only when no file of that name exists (a dangling
// symbolic link counts as existing), with mode 0666 before the umask, and
// writes all bytes. A failed write leaves the new file as far as it got.
IoResult<void> create_exclusively(const std::filesystem::path& path, ByteView bytes) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::unexpected(IoError::last_os_error());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            const IoError error = IoError::last_os_error();
            ::close(fd);
            return std::unexpected(error);
        }
        done += static_cast<std::size_t>(wrote);
    }
    // A failed close may be the first report of a failed write.
    if (::close(fd) != 0 && errno != EINTR) return std::unexpected(IoError::last_os_error());
    return {};
}

}  // namespace

CommandOutcome cmd_new(const std::filesystem::path& file, bool demo) {
    WpFile wp = blank_ru51_file();
    if (demo) {
        const Document document = demo_document();
        auto area = encode_elements(document.elements, SavePolicy::UnicodeAndOriginals);
        if (!area) return command_error(area.error().message());
        if (auto set = set_document_area(wp, std::move(*area)); !set) return command_error(set.error().message());
    }
    Bytes bytes;
    if (is_markdown_path(file)) {
        // The Markdown of the document as its WP 5.1 file holds it.
        auto document = decode_document(wp);
        if (!document) return command_error(document.error().message());
        const std::string markdown = export_markdown(*document);
        bytes.assign(markdown.begin(), markdown.end());
    } else {
        bytes = wp_file_bytes(wp);
    }
    if (auto written = create_exclusively(file, bytes); !written) {
        return command_error(fmt::format("{}: {}", path_text(file), written.error().text()));
    }
    fmt::print("created {}\n", path_text(file));
    return {};
}

}  // namespace vt
