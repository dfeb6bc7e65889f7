// The warning for an input document that a save killed while it wrote over
// the document's own bytes may have left part new, part old.
#pragma once

#include <filesystem>

namespace vt {

// Writes "\twarning: the last save of {path} was interrupted; the version
// before it is in {backup}" to standard error for each such save of this
// user's whose record is left (the document no longer holding its backup's
// bytes). Nothing is changed on disk.
void warn_interrupted_saves(const std::filesystem::path& document);

}  // namespace vt
