#include "cli/cmd_verify_roundtrip.hpp"

#include <fmt/format.h>

#include "base/regular_file.hpp"
#include "base/stream_text.hpp"
#include "cli/interrupted_save_warning.hpp"
#include "cli/path_text.hpp"
#include "cli/roundtrip_checks.hpp"

namespace vt {

CommandOutcome cmd_verify_roundtrip(const std::filesystem::path& file) {
    // A file a killed save left part new, part old may still read back as
    // it is: the round trip says nothing of that.
    warn_interrupted_saves(file);
    // Read directly, not through the document loader: only WP files count.
    auto bytes = read_regular_file(file);
    if (!bytes) return command_error(fmt::format("{}: {}", path_text(file), bytes.error().message));
    if (auto checked = verify_roundtrip_bytes(*bytes); !checked) return command_error(std::move(checked.error()));
    put_text(stdout, fmt::format("byte-identical full no-op round trip: {} bytes\n", bytes->size()));
    return {};
}

}  // namespace vt
