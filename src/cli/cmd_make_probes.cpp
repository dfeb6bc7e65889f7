#include "cli/cmd_make_probes.hpp"

#include <sys/stat.h>
#include <cerrno>
#include <string>

#include "base/io_error.hpp"
#include "cli/probes/probe_bytes.hpp"
#include "cli/probes/probe_documents.hpp"
#include "cli/probes/probe_readme.hpp"
#include "document/files/atomic_write.hpp"

namespace vt {

namespace {

// One level only: the parent must exist and the folder must not.
IoResult<void> create_new_folder(const std::filesystem::path& directory) {
    if (::mkdir(directory.c_str(), 0777) != 0) return std::unexpected(IoError::last_os_error());
    return {};
}

}  // namespace

CommandOutcome make_probes(const std::filesystem::path& directory) {
    if (auto made = create_new_folder(directory); !made) return command_error(made.error().message);
    // A failure stops the run and leaves the folder and what was written.
    for (const ProbeDocument& probe : build_probe_documents()) {
        auto bytes = probe_file_bytes(probe.document);
        if (!bytes) return command_error(bytes.error().message());
        if (auto written = write_atomically(directory / probe.name, *bytes); !written) {
            return command_error(written.error().message);
        }
    }
    if (auto written = write_atomically(directory / "README.TXT", byte_view(probe_readme())); !written) {
        return command_error(written.error().message);
    }
    return {};
}

}  // namespace vt
