// What a save killed on the way leaves, found and removed by the next save
// of the same document: temporary files whose writer no longer runs, and a
// backup name that is still a second name of the document itself.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/unique_fd.hpp"

namespace vt {

// Removes this user's regular files in `folder` whose names begin with
// `begins` and are temporary file names (".{stem}.ru51-tmp-{writer stamp}")
// whose writer has ended. Any other entry stays; failures are passed over.
void remove_ended_temporaries(const std::filesystem::path& folder, std::string_view begins);

// Removes every name in `folder` that names the open file itself (the same
// device and inode): a backup made as a second name whose save was killed
// before the rename. Failures are passed over.
void remove_names_of(const std::filesystem::path& folder, const UniqueFd& file);

}  // namespace vt
