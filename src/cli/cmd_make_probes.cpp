#include "cli/cmd_make_probes.hpp"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <vector>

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
    // A failure (a full disk) takes away what this run made, the folder
    // included, so that the run can simply be made again; whatever else
    // came into the folder meanwhile stays, and the folder with it.
    std::vector<std::filesystem::path> written;
    const auto fail = [&](std::string message) {
        for (const std::filesystem::path& file : written) (void)::unlink(file.c_str());
        (void)::rmdir(directory.c_str());
        return command_error(std::move(message));
    };
    const auto write = [&](const std::string& name, ByteView bytes) -> IoResult<void> {
        const std::filesystem::path target = directory / name;
        auto done = write_atomically(target, bytes);
        if (done) written.push_back(target);
        return done;
    };
    for (const ProbeDocument& probe : build_probe_documents()) {
        auto bytes = probe_file_bytes(probe.document);
        if (!bytes) return fail(bytes.error().message());
        if (auto done = write(probe.name, *bytes); !done) return fail(done.error().message);
    }
    if (auto done = write("README.TXT", byte_view(probe_readme())); !done) return fail(done.error().message);
    return {};
}

}  // namespace vt
