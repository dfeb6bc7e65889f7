// Where a document's recovery snapshots and the records of its saves in
// progress go: beside the document when this user may make files in its
// folder and no one else may, else in the user's own recovery folder,
// "{state}/ru51/recovery" (the state folder XDG_STATE_HOME, else
// ".local/state" in HOME), where the document's name is followed by "~" and
// 16 hexadecimal digits of a hash of its whole path, so that documents of
// one name in different folders keep apart.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_error.hpp"

namespace vt {

// One folder that may hold a document's companions of one kind, and the
// beginning of their names there.
struct RecoveryPlace {
    std::filesystem::path folder;
    std::string prefix;
    // The user's own recovery folder, not the document's.
    bool own = false;
};

// The user's own recovery folder; none without XDG_STATE_HOME (an absolute
// path) or HOME.
std::optional<std::filesystem::path> own_recovery_folder();

// The places of a document's companions named "{name}{infix}{stamp}", where
// the stamp takes at most `stamp_room` bytes: first beside the document
// (".{stem}{infix}"), unless others may write its folder
// (shared_folder.hpp), then the user's own folder ("{stem}~{hash}{infix}")
// when there is one. A document in a folder others may write, for a user
// without a state folder, has none. An untitled document is "UNTITLED.WP"
// in the current folder.
std::vector<RecoveryPlace> recovery_places(const std::optional<std::filesystem::path>& document, std::string_view infix,
                                           std::size_t stamp_room);

// Of those, the one new files go to: the own one when the document's folder
// refuses this user (its permissions, or a read-only file system) or others
// may write it, and there is one; else beside the document. None where
// there is no place (why: no_recovery_place_text).
std::optional<RecoveryPlace> recovery_place(const std::optional<std::filesystem::path>& document,
                                            std::string_view infix, std::size_t stamp_room);

// Why a document has no place for its companions: "other users may write
// its folder; {kNoStateFolderText}".
std::string no_recovery_place_text();

// Makes the folder of a file about to be written there when it is the
// user's own recovery folder (mode 0700, with its missing parents); any
// other folder is the document's, which is never made.
IoResult<void> prepare_recovery_folder(const std::filesystem::path& file);

}  // namespace vt
