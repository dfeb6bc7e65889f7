// Retrieve: another document brought into the open one at the cursor, or
// opened in its place when the open document is empty.
#pragma once

#include <filesystem>
#include <string_view>

namespace vt {

struct EditorState;

inline constexpr std::string_view kPrefixMergeRefusal =
    "Retrieve into nonempty text needs prefix-resource merging; open this file in an empty document";

// Into a non-empty document, a WP 5.x file whose font or graphics packets
// hold entries is refused (the refusal above): its font numbers and
// pictures name entries of its own prefix. So is a WP 6.x file whose kept
// codes the open document could then not be saved with, in its own format
// or in WP 5.1 ("Retrieve refused: {why}; open this file in an empty
// document"). Reports through the status: "Retrieved", "File does not
// exist", "Retrieve failed: {}" or a refusal.
void retrieve_file(EditorState& state, const std::filesystem::path& path);

}  // namespace vt
