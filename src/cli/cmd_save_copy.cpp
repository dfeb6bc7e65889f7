#include "cli/cmd_save_copy.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "base/stream_text.hpp"
#include "cli/load_input_document.hpp"
#include "cli/markdown_note.hpp"
#include "cli/path_text.hpp"
#include "document/files/save_with_backup.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "export/markdown/markdown_export.hpp"
#include "export/open/markdown_path.hpp"

namespace vt {

CommandOutcome cmd_save_copy(const std::filesystem::path& input, const std::filesystem::path& output) {
    auto loaded = load_input_document(input);
    if (!loaded) return command_error(std::move(loaded.error()));

    Bytes bytes;
    std::optional<WpFile> file;  // what the stretches of a WP file point into
    std::optional<std::vector<ByteView>> stretches;
    std::string left_out;
    const bool markdown_output = is_markdown_path(output);
    if (markdown_output) {
        left_out = markdown_left_out(loaded->document);
        const std::string markdown = export_markdown(loaded->document);
        bytes.assign(markdown.begin(), markdown.end());
    } else {
        // Any other name gets the native format of the document's own file.
        auto saved = encode_for_save(loaded->document, std::move(loaded->file), SavePolicy::UnicodeAndOriginals);
        if (!saved) return command_error(saved.error().message());
        // The document shares the file's buffer: let it go first, so that the
        // file's bytes are handed over instead of copied.
        loaded->document = Document{};
        file = std::move(*saved);
        // Written from the file's own stretches where it can be, without
        // building the whole file once more.
        stretches = wp_file_stretches(*file);
        if (!stretches) bytes = wp_file_bytes(std::move(*file));
    }
    if (!stretches) stretches = std::vector<ByteView>{ByteView(bytes)};

    // No expected bytes: the output name must be free. Its failures are
    // the output's, and say so.
    if (auto written = save_with_backup(output, Stretches(*stretches), std::nullopt); !written) {
        return command_error(with_path(output, written.error().message));
    }
    // Markdown read and Markdown written each have their note.
    if (is_markdown_path(input)) print_markdown_loss_note();
    if (markdown_output) {
        print_markdown_loss_note();
        if (!left_out.empty()) {
            put_text(stderr, left_out + "\n");
            std::fflush(stderr);
        }
    }
    put_text(stdout, fmt::format("saved {}\n", path_text(output)));
    return {};
}

}  // namespace vt
