// Making changes to a folder's entries durable.
#pragma once

#include <filesystem>

#include "base/io_error.hpp"
#include "document/files/file_step_hook.hpp"

namespace vt {

// Opens the folder for reading, fsyncs it and closes it. The step names the
// seam the hook sees.
IoResult<void> sync_folder(const std::filesystem::path& folder, FileStep step);

}  // namespace vt
