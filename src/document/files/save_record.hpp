// The record of a write over a document's own bytes while it is under way:
// a file where the document's recovery snapshots go (recovery_place.hpp),
// ".{name}.ru51-saving-{writer stamp}" beside it or
// "{name}~{hash}.ru51-saving-{writer stamp}" in the user's own recovery
// folder, naming the document (its whole path, device, inode and birth
// time), the backup that holds the version before the write, and the new
// content's length and CRC-32, whole and by pieces. It is written and
// synced before the first byte of the document changes, dated anew before
// each change, and removed once the document is synced, so a writer killed
// on the way leaves it behind: the next open learns that the document may
// be part new, part old, and where the old version is; a document found
// holding the new bytes, or the old ones, was left whole; one that holds
// neither what the write could have left nor is dated as it left it was
// written since (write_leftover.hpp); and a file that took the document's
// place is another file.
#pragma once

#include <ctime>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.hpp"
#include "document/files/recovery_files.hpp"

namespace vt {

// The record of one write in place, removed when the value goes unless
// kept.
class SaveInProgress {
  public:
    // Records the write of `new_bytes` over `document` (the file itself,
    // not a link to it) whose version before is in `backup`, by the writer
    // `stamp` (writer_stamp). Where no record can be written, failure()
    // says why: a write in place does not go ahead without its record.
    // `over_backup` tells that the backup holds what this write goes over
    // (not so for a restore, whose record names the version before the
    // first interrupted save): only then does the record keep the pieces'
    // digests and its dates, by which a later save is told apart.
    SaveInProgress(const std::filesystem::path& document, const std::filesystem::path& backup,
                   std::span<const ByteView> new_bytes, std::string_view stamp, bool over_backup = true);
    ~SaveInProgress();
    SaveInProgress(const SaveInProgress&) = delete;
    SaveInProgress& operator=(const SaveInProgress&) = delete;

    // Leaves the record for the next open (a write that failed midway).
    void keep() { record_.reset(); }
    // The record's path; none when it could not be written or is kept.
    const std::optional<std::filesystem::path>& record() const { return record_; }
    // Why it could not be written (empty when it was).
    const std::string& failure() const { return failure_; }
    // Called right before each change the write makes to the document: the
    // record's time becomes now, so that a document dated later than that
    // (by more than kLaterWriteMargin) was written since by someone else.
    void progress() const;

  private:
    std::optional<std::filesystem::path> record_;
    std::string failure_;
};

// How much later than a record's last progress a document may be dated and
// still be what that write left: one piece's write, on a busy machine.
inline constexpr std::int64_t kLaterWriteMarginNs = 2'000'000'000;

// A record whose writer ended before removing it.
struct InterruptedSave {
    std::filesystem::path record;
    std::filesystem::path document;
    std::filesystem::path backup;
    // The document holds exactly the new bytes or the backup's: the write
    // ended whole, or had not begun, and the record says nothing more.
    bool document_whole = false;
    // The document was written since, as a whole (it holds neither what the
    // write could have left, nor is it dated as that write left it): when.
    // The record is past.
    std::optional<timespec> written_since;
    // When the interrupted write began, and its writer (writer_stamp).
    timespec began{};
    std::string stamp;
    // Whether the document is what the interrupted write left, part new,
    // part old: the version before it may be put back.
    bool mixed() const { return !document_whole && !written_since; }
    friend bool operator==(const InterruptedSave& a, const InterruptedSave& b) {
        return a.record == b.record && a.document == b.document && a.backup == b.backup &&
               a.document_whole == b.document_whole && a.written_since.has_value() == b.written_since.has_value();
    }
};

struct InterruptedSaves {
    std::vector<InterruptedSave> found;
    // Files named like this user's records that are not taken (as
    // recovery snapshots are refused), that cannot be read as one, or whose
    // backup is not one of this user's backups of the document.
    std::vector<RefusedFile> refused;
};

// The reason of a record whose backup is not one of the document's.
inline constexpr const char* kNotThisDocumentsBackup = "its backup is not one of this document's";

// The records of the document (through a symbolic link, of the file it
// finally names) left by writers that have ended, in its places. A record
// of another file (another path, or another file at the same path: another
// device, inode or birth time), or one whose document is gone, is passed
// over. A record's backup must be this user's own file with one name, in
// the document's backup folder beside it (where others may not write that
// folder) or in the user's own backup folder of the document.
InterruptedSaves find_interrupted_saves(const std::filesystem::path& document);

// Removes the document's records whose writers have ended (its content
// was written whole since).
void remove_interrupted_saves(const std::filesystem::path& document);

// Dates this user's records of the document left by ended writers anew
// (all but `except`): a write in place that starts over the document.
void renew_interrupted_saves(const std::filesystem::path& document, const std::filesystem::path& except);

// Removes one record (its removal synced with its folder).
void remove_record(const std::filesystem::path& record);

// Removes a record found past (whole, or written since) with the notices
// its writer left for the document's other users.
void remove_past_record(const InterruptedSave& save);

}  // namespace vt
