// A seam for tests: every step of the crash-safe writers asks the hook of
// its thread first, and fails with the errno the hook gives (0 lets the step
// run). Without a hook nothing is injected.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "base/io_error.hpp"

namespace vt {

enum class FileStep {
    CreateTemporary,     // exclusive creation of the temporary file
    CopyPermissions,     // the target's permission bits onto the temporary file
    WriteData,           // writing the bytes
    SyncData,            // fsync of the temporary file
    CloseFile,           // close of the temporary file
    Rename,              // the temporary file moved over the target
    SyncFolder,          // open, fsync and close of the target's folder
    ResolveLink,         // a symbolic link resolved to the file it names
    ReadCurrent,         // reading the document before the backup
    CreateBackupFolder,  // creating a missing folder of the backup path
    SyncBackupFolder,    // fsync of the folder that holds a new backup folder
    ReadAgain,           // reading the document again before the write
    CheckWritable,       // whether this user may write the document (a permission error refuses the save)
    LinkBackup,          // the backup made as a second name of the old file (a failure makes it a copy)
    RenameNoReplace,     // renameat2 without replacing (a failure stands for the system's answer)
    LinkNoReplace,       // the hard link that stands in for it (the same)
    WriteInPlace,        // writing the document over its own bytes
    ReserveRoom,         // room taken before writing in place (EOPNOTSUPP: no way to reserve)
    OverwriteData,       // one stretch of the bytes written in place
    RestoreInPlace,      // the old bytes written back after a failed write in place
    CopyAttributes,      // the access list and user attributes onto the new file (where there are any)
};

std::string_view file_step_name(FileStep step);

// Called with the step and the path it works on (the temporary file for the
// writing steps, the folder for folder steps, the document otherwise).
using FileStepHook = std::function<int(FileStep, const std::filesystem::path&)>;

// Installs a hook for the current thread while the value lives.
class ScopedFileStepHook {
  public:
    explicit ScopedFileStepHook(FileStepHook hook);
    ~ScopedFileStepHook();
    ScopedFileStepHook(const ScopedFileStepHook&) = delete;
    ScopedFileStepHook& operator=(const ScopedFileStepHook&) = delete;

  private:
    FileStepHook previous_;
};

// The current thread's hook (empty without one), for work that another
// thread does on its behalf.
FileStepHook current_file_step_hook();

// The errno injected for this step, 0 for none.
int injected_file_errno(FileStep step, const std::filesystem::path& path);

// The injected failure of this step, if any.
std::optional<IoError> injected_file_failure(FileStep step, const std::filesystem::path& path);

}  // namespace vt
