// The warning for an input document that a save killed while it wrote over
// the document's own bytes may have left part new, part old.
#pragma once

#include <filesystem>

namespace vt {

// Writes "\twarning: the last save of {path} was interrupted; the version
// before it is in {backup}" to standard error for each such save of this
// user's whose record is left (the document holding neither its backup's
// bytes nor the new ones), and "\twarning: {path}: a save of this document
// by {user} at {time} was interrupted; their backup holds the version
// before it" for each other user's (save_notice.hpp). Nothing is changed on
// disk.
void warn_interrupted_saves(const std::filesystem::path& document);

}  // namespace vt
