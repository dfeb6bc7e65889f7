// Recovery snapshots of the open document, and the copy of the document that
// snapshots and exports work on.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "base/bytes.hpp"
#include "editor/core/editor_state.hpp"

namespace vt {

// A copy of the open document as a whole.
Document document_snapshot(const EditorState& state);

// The bytes of a snapshot: the document in the format of its file, or as
// WP 5.1 (which holds notes, headers and equations) when a WP 6.0 file
// cannot hold it; codes kept from the WP 6.0 file that WP 5.1 has no form
// for are then left out of the snapshot.
std::expected<Bytes, std::string> encode_recovery_snapshot(const Document& document, const WpFile& file);

// Writes the snapshot to `recovery_file` when the document is modified (or
// a subdocument is open); a failure sets "Recovery snapshot failed: {}" and
// gives false.
bool write_recovery_snapshot(EditorState& state);

// Whether the file at the path starts with a WP 6.x header; false when it is
// missing, unreadable or anything else. A recovered snapshot takes its save
// format from this, not from the snapshot's own header.
bool document_file_is_wp6(const std::optional<std::filesystem::path>& path);

}  // namespace vt
