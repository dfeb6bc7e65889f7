/*
 * Works out where a document's companion files go and how their names begin there. recovery_places
 * builds the candidates in a fixed order and recovery_place chooses from that same list, so a
 * search through the list also covers the place a new file was given. The user's own folder is
 * created in prepare_recovery_folder, so that call comes before a write there.
 */
#include "document/files/recovery_place.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "document/files/backup_place.hpp"
#include "document/files/companion_names.hpp"
#include "document/files/shared_folder.hpp"

namespace vt {

namespace {

std::filesystem::path document_or_untitled(const std::optional<std::filesystem::path>& document) {
    return document ? *document : std::filesystem::path(kUntitledName);
}

// companion_stem is told how many bytes the rest of the name takes: for the infix ".ru51-saving-"
// (13) and a stamp room of 51 that is 1 + 13 + 51 = 65, the 1 being the leading dot.
RecoveryPlace beside(const std::filesystem::path& document, std::string_view infix, std::size_t stamp_room) {
    const std::filesystem::path folder = companion_folder(document);
    return {folder, "." + companion_stem(folder, document, 1 + infix.size() + stamp_room) + std::string(infix), false};
}

RecoveryPlace own_place(const std::filesystem::path& folder, const std::filesystem::path& document,
                        std::string_view infix, std::size_t stamp_room) {
    // Zero padding keeps the tag at 17 bytes whatever the hash, so the room left for the stem does
    // not vary with the path.
    const std::string tag = fmt::format("~{:016x}", path_hash(whole_path(document).native()));
    return {folder, companion_stem(folder, document, tag.size() + infix.size() + stamp_room) + tag + std::string(infix),
            true};
}

}  // namespace

std::optional<std::filesystem::path> own_recovery_folder() { return user_state_folder("recovery"); }

std::vector<RecoveryPlace> recovery_places(const std::optional<std::filesystem::path>& document, std::string_view infix,
                                           std::size_t stamp_room) {
    const std::filesystem::path path = document_or_untitled(document);
    const auto own = own_recovery_folder();
    std::vector<RecoveryPlace> places;
    // What lies beside a document in a folder others may write is not the
    // user's to trust, whatever the environment.
    if (!others_may_write(companion_folder(path))) places.push_back(beside(path, infix, stamp_room));
    // Stays last: recovery_place takes the own place with back().
    if (own) places.push_back(own_place(*own, path, infix, stamp_room));
    return places;
}

std::optional<RecoveryPlace> recovery_place(const std::optional<std::filesystem::path>& document,
                                            std::string_view infix, std::size_t stamp_room) {
    std::vector<RecoveryPlace> places = recovery_places(document, infix, stamp_room);
    if (places.empty()) return std::nullopt;
    // The own place comes first only when the one beside the document was left out, so there is
    // nothing to weigh.
    if (places.front().own) return places.front();
    // Only a folder that refuses this user sends them elsewhere (one that
    // is missing fails beside the document, as it always did).
    const bool refused = ::faccessat(AT_FDCWD, places.front().folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 &&
                         refuses_this_user(IoError::last_os_error());
    // With no second place the refusing folder is still returned, and the write there then reports
    // the failure.
    return refused && places.size() > 1 ? places.back() : places.front();
}

std::string no_recovery_place_text() { return fmt::format("{}; {}", kSharedFolderText, kNoStateFolderText); }

IoResult<void> prepare_recovery_folder(const std::filesystem::path& file) {
    const auto own = own_recovery_folder();
    // The folders are compared as paths, not as files on disk, so a file has to be named through
    // own_recovery_folder's path to be recognised.
    if (!own || companion_folder(file) != *own) return {};
    auto made = create_folder_durably(*own, 0700);
    if (!made) return std::unexpected(made.error());
    return {};
}

}  // namespace vt
