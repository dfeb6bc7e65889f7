// A save killed while it writes over a document's own bytes, made on
// purpose for the tests of what such a save leaves: a child process whose
// rename is refused (so it writes in place) is killed with SIGKILL right as
// that write begins, after the record of the save and its backup are made.
// Only for suites that link the document library.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "document/files/file_step_hook.hpp"
#include "document/files/save_with_backup.hpp"
#include "support/test_support.hpp"

namespace vt::test {

// Gives whether the child was killed as planned (it saved nothing).
inline bool kill_save_in_place(const std::string& document, const Bytes& old_bytes, const Bytes& new_bytes) {
    const pid_t child = ::fork();
    if (child == 0) {
        // Only the document's own replacement is refused (its backup's
        // and the record's go on).
        const std::string replacement = "." + std::filesystem::path(document).filename().string() + ".ru51-tmp-";
        ScopedFileStepHook hook([replacement](FileStep step, const std::filesystem::path& path) {
            if (step == FileStep::Rename && path.filename().string().starts_with(replacement)) return EACCES;
            if (step == FileStep::WriteInPlace) ::raise(SIGKILL);
            return 0;
        });
        (void)save_with_backup(document, ByteView(new_bytes), std::optional<ByteView>(ByteView(old_bytes)));
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The same for the restore of the version before an interrupted save
// (`restored`, from `version_before`) over the document holding `damaged`,
// killed at `step` of its write in place (WriteInPlace: as it begins;
// SyncData: once every byte is written).
inline bool kill_restore_in_place(const std::string& document, const Bytes& damaged, const Bytes& restored,
                                  const std::filesystem::path& version_before, FileStep step) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string replacement = "." + std::filesystem::path(document).filename().string() + ".ru51-tmp-";
        ScopedFileStepHook hook([replacement, step, document](FileStep at, const std::filesystem::path& path) {
            if (at == FileStep::Rename && path.filename().string().starts_with(replacement)) return EACCES;
            if (at == step && (step == FileStep::WriteInPlace || path == document)) ::raise(SIGKILL);
            return 0;
        });
        const ByteView bytes(restored);
        const ByteView expected(damaged);
        (void)restore_with_backup(document, Stretches(&bytes, 1), std::optional<Stretches>(Stretches(&expected, 1)),
                                  version_before);
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The document as a killed write leaves it: the first `count` new bytes
// over the old ones, the rest old.
inline Bytes part_written(const Bytes& old_bytes, const Bytes& new_bytes, std::size_t count) {
    Bytes mixed = old_bytes;
    if (mixed.size() < count) mixed.resize(count);
    std::copy(new_bytes.begin(), new_bytes.begin() + static_cast<std::ptrdiff_t>(count), mixed.begin());
    return mixed;
}

}  // namespace vt::test
