// What a save killed on the way leaves, found and removed by the next save
// of the same document: temporary files whose writer no longer runs, a
// backup name that is still a second name of the document itself, and the
// empty placeholder of a new file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "base/unique_fd.hpp"

namespace vt {

// Removes this user's regular files in `folder` whose names begin with
// `begins` and are temporary file names (".{stem}.ru51-tmp-{writer stamp}")
// whose writer has ended. Any other entry stays; failures are passed over.
// Gives how many it removed.
std::size_t remove_ended_temporaries(const std::filesystem::path& folder, std::string_view begins);

// Removes the target when it is an empty regular file of this user with no
// other name: on a file system without exclusive rename and hard links, the
// placeholder a new file's writer makes in the target's name, left there
// when the writer was killed before its rename. The caller has found that
// writer's temporary file (of the same target, its writer ended), and
// expects no file there.
void remove_placeholder(const std::filesystem::path& target);

// Removes every name in `folder` that names the open file itself (the same
// device and inode): a backup made as a second name whose save was killed
// before the rename. Failures are passed over.
void remove_names_of(const std::filesystem::path& folder, const UniqueFd& file);

}  // namespace vt
