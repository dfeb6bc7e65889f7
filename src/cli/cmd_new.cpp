#include "cli/cmd_new.hpp"

#include <fmt/format.h>
#include <cstdio>

#include "base/io_error.hpp"
#include "base/stream_text.hpp"
#include "cli/demo_document.hpp"
#include "cli/path_text.hpp"
#include "document/files/atomic_write.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "export/markdown/markdown_export.hpp"
#include "export/open/markdown_path.hpp"

namespace vt {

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
    // Written whole beside the target and renamed onto the free name: a
    // failure (a full disk, a kill) leaves nothing behind, and a name that
    // exists, even as a dangling link, is never replaced.
    if (auto written = write_atomically_new(file, bytes, 0666); !written) {
        return command_error(fmt::format("{}: {}", path_text(file), written.error().message));
    }
    put_text(stdout, fmt::format("created {}\n", path_text(file)));
    return {};
}

}  // namespace vt
