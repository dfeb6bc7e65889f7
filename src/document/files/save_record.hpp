// The record of a write over a document's own bytes while it is under way:
// a file where the document's recovery snapshots go (recovery_place.hpp),
// ".{name}.ru51-saving-{writer stamp}" beside it or
// "{name}~{hash}.ru51-saving-{writer stamp}" in the user's own recovery
// folder, naming the document and the backup that holds its old bytes. It
// is written and synced before the first byte of the document changes and
// removed once the document is synced, so a writer killed on the way
// leaves it behind: the next open learns that the document may be part
// new, part old, and where the old version is.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "document/files/recovery_files.hpp"

namespace vt {

// The record of one write in place, removed when the value goes unless
// kept.
class SaveInProgress {
  public:
    // Records the write of `document` (the file itself, not a link to it)
    // whose old bytes are in `backup`. Where no record can be written, the
    // write goes on without one.
    SaveInProgress(const std::filesystem::path& document, const std::filesystem::path& backup);
    ~SaveInProgress();
    SaveInProgress(const SaveInProgress&) = delete;
    SaveInProgress& operator=(const SaveInProgress&) = delete;

    // Leaves the record for the next open (a write that failed midway).
    void keep() { record_.reset(); }
    // The record's path; none when it could not be written or is kept.
    const std::optional<std::filesystem::path>& record() const { return record_; }

  private:
    std::optional<std::filesystem::path> record_;
};

// A record whose writer ended before removing it.
struct InterruptedSave {
    std::filesystem::path record;
    std::filesystem::path document;
    std::filesystem::path backup;
    // The document holds exactly the backup's bytes: the write had not
    // begun, and the record says nothing more.
    bool document_as_before = false;
    friend bool operator==(const InterruptedSave&, const InterruptedSave&) = default;
};

struct InterruptedSaves {
    std::vector<InterruptedSave> found;
    // Files named like this user's records that are not taken (as
    // recovery snapshots are refused), or that cannot be read as one.
    std::vector<RefusedFile> refused;
};

// The records of the document (through a symbolic link, of the file it
// finally names) left by writers that have ended, in both places. A record
// of another file, or one whose document is gone, is passed over.
InterruptedSaves find_interrupted_saves(const std::filesystem::path& document);

// Removes the document's records whose writers have ended (its content
// was written whole since).
void remove_interrupted_saves(const std::filesystem::path& document);

}  // namespace vt
