#include "cli/cmd_verify_roundtrip.hpp"

#include <fmt/format.h>

#include "base/stream_text.hpp"
#include "cli/interrupted_save_warning.hpp"
#include "cli/path_text.hpp"
#include "cli/roundtrip_checks.hpp"
#include "export/open/open_document.hpp"

namespace vt {

CommandOutcome cmd_verify_roundtrip(const std::filesystem::path& file) {
    // A file a killed save left part new, part old may still read back as
    // it is: the round trip says nothing of that.
    warn_interrupted_saves(file);
    // Read as they are, not through the document loader: only WP files
    // count. A file that would not fit in memory is refused as an open is.
    auto bytes = read_document_bytes(file, false);
    if (!bytes) {
        const OpenError& error = bytes.error();
        if (error.kind != OpenErrorKind::Read) return command_error(error.message());
        return command_error(fmt::format("{}: {}", path_text(file), error.io.message));
    }
    if (auto checked = verify_roundtrip_bytes(*bytes); !checked) return command_error(std::move(checked.error()));
    put_text(stdout, fmt::format("byte-identical full no-op round trip: {} bytes\n", bytes->size()));
    return {};
}

}  // namespace vt
