/*
 * Keeps one hook per thread and asks it for an errno when a file step is about to run. A scoped
 * object installs a hook and puts the earlier one back when it ends, so scopes can nest. Callers
 * take the answer either as a bare errno or as a ready IoError.
 */
#include "document/files/file_step_hook.hpp"

namespace vt {

namespace {

// Work handed to another thread does not see this hook; it has to be fetched with
// current_file_step_hook and installed there.
thread_local FileStepHook current_hook;

}  // namespace

std::string_view file_step_name(FileStep step) {
    switch (step) {
        case FileStep::CreateTemporary: return "create temporary";
        case FileStep::CopyPermissions: return "copy permissions";
        case FileStep::WriteData: return "write data";
        case FileStep::SyncData: return "sync data";
        case FileStep::CloseFile: return "close file";
        case FileStep::Rename: return "rename";
        case FileStep::SyncFolder: return "sync folder";
        case FileStep::ResolveLink: return "resolve link";
        case FileStep::ReadCurrent: return "read current";
        case FileStep::CreateBackupFolder: return "create backup folder";
        case FileStep::SyncBackupFolder: return "sync backup folder";
        case FileStep::ReadAgain: return "read again";
        case FileStep::CheckWritable: return "check writable";
        case FileStep::LinkBackup: return "link backup";
        case FileStep::RenameNoReplace: return "rename without replacing";
        case FileStep::LinkNoReplace: return "link without replacing";
        case FileStep::WriteInPlace: return "write in place";
        case FileStep::ReserveRoom: return "reserve room";
        case FileStep::OverwriteData: return "overwrite data";
        case FileStep::RestoreInPlace: return "restore in place";
        case FileStep::CopyAttributes: return "copy attributes";
    }
    return "unknown";
}

// The earlier hook is moved out before the body overwrites it.
ScopedFileStepHook::ScopedFileStepHook(FileStepHook hook) : previous_(std::move(current_hook)) {
    current_hook = std::move(hook);
}

// Scopes must end in the reverse order of their start, on the thread that made them, or the wrong
// hook is put back.
ScopedFileStepHook::~ScopedFileStepHook() { current_hook = std::move(previous_); }

FileStepHook current_file_step_hook() { return current_hook; }

int injected_file_errno(FileStep step, const std::filesystem::path& path) {
    return current_hook ? current_hook(step, path) : 0;
}

std::optional<IoError> injected_file_failure(FileStep step, const std::filesystem::path& path) {
    if (!current_hook) return std::nullopt;
    int error_number = current_hook(step, path);
    if (error_number == 0) return std::nullopt;
    return IoError::from_errno(error_number);
}

}  // namespace vt
