// A notice beside a document in a folder others may write, while a save
// writes over the document's own bytes: ".{name}.ru51-writing-{writer
// stamp}", made by the saving user, readable by the document's readers,
// holding only who was saving and when. Removed when the write is synced, it
// is left by a writer killed on the way, and tells the document's other
// users that its last save was interrupted and that the writer's backup
// holds the version before it. Anyone who may write the folder can put one
// there: it is only ever shown, never acted on.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The warning of a notice left by another user's interrupted save.
inline constexpr std::string_view kInterruptedByOtherText =
    "a save of this document by {} at {} was interrupted; their backup holds the version before it";

// The user attribute that stands for the notice on the document itself,
// where its folder takes no file from the writer: "{user id} {writer stamp}
// {seconds} {nanoseconds}". Never carried over to a new file.
inline constexpr const char* kWritingMark = "user.ru51.writing";

// The refusal of a write in place where no notice could be left.
inline constexpr const char* kNoNoticeText =
    "no notice could be left for its other users should this write over it be cut short";

class SaveNotice {
  public:
    // Leaves the notice for the write by the writer `stamp` (writer_stamp)
    // where the document's other users need one: where others may write its
    // folder, or the document (the file itself, whose state is
    // `document_status`) is another user's. It is a file beside the
    // document, synced, so that it outlives a crash as the write's own
    // record does; where the folder takes no file from this user, the
    // document's own attribute kWritingMark.
    SaveNotice(const std::filesystem::path& document, const struct stat& document_status, std::string_view stamp);
    ~SaveNotice();
    SaveNotice(const SaveNotice&) = delete;
    SaveNotice& operator=(const SaveNotice&) = delete;

    // Why a notice that is needed could not be left (empty when it was, or
    // where none is needed): a write in place does not go ahead without it.
    const std::string& missing() const { return missing_; }
    // Leaves it for the document's readers (a write that failed midway).
    void keep() {
        path_.reset();
        marked_.reset();
    }

  private:
    std::optional<std::filesystem::path> path_;
    std::optional<std::filesystem::path> marked_;
    std::string missing_;
};

// A notice of another user's save that ended without removing it.
struct OthersInterruptedSave {
    std::filesystem::path notice;
    // Who made it (the owner's name, or "user {id}"), and when.
    std::string user;
    timespec when{};
};

// The notices beside the document (through a symbolic link, of the file it
// finally names) and on it left by other users' writers that have ended,
// not older than the document itself (a file that took its place since is
// not the one they were writing). The user's own are left to the records
// of their saves.
std::vector<OthersInterruptedSave> find_others_interrupted_saves(const std::filesystem::path& document);

// kInterruptedByOtherText for one of them.
std::string interrupted_by_other_text(const OthersInterruptedSave& save);

// Removes the notices of the document whose writers have ended, where this
// user may (the document was written whole since).
void remove_ended_notices(const std::filesystem::path& document);

// Removes the notices of one writer (the process of `stamp`, writer_stamp):
// its save was found whole after all.
void remove_notices_of(const std::filesystem::path& document, std::string_view stamp);

}  // namespace vt
