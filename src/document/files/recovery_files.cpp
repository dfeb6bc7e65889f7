#include "document/files/recovery_files.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "document/files/companion_names.hpp"
#include "document/files/own_file.hpp"
#include "document/files/recovery_place.hpp"
#include "document/files/save_leftovers.hpp"

namespace vt {

namespace {

constexpr std::string_view kRecoveryInfix = ".ru51-recovery-";
// The longest stamp (19 digits of nanoseconds, "-", a process id of up to 7
// digits) and ".wp".
constexpr std::size_t kStampRoom = 19 + 1 + 7 + 3;

std::filesystem::path document_folder(const std::optional<std::filesystem::path>& document) {
    return companion_folder(document ? *document : std::filesystem::path(kUntitledName));
}

// Where the document's snapshots may stand, and the prefixes there: beside
// it the one recovery_path uses, and for a shortened name also the whole
// name where that still fits (a run with a shorter process id could write
// it); then the user's own folder.
struct Place {
    RecoveryPlace place;
    std::vector<std::string> prefixes;
};

std::vector<Place> snapshot_places(const std::optional<std::filesystem::path>& document) {
    std::vector<Place> places;
    for (RecoveryPlace& place : recovery_places(document, kRecoveryInfix, kStampRoom)) {
        places.push_back({place, {place.prefix}});
    }
    // Only a name that is UTF-8 as it stands: the name's own bytes, never
    // a replaced form that another name shares.
    const std::optional<std::filesystem::path> file = document ? path_file_name(*document) : std::nullopt;
    const std::string own = file ? file->native() : std::string(kUntitledName);
    if (!is_valid_utf8(std::string_view(own)) || places.empty() || places.front().place.own) return places;
    const std::string whole = "." + own + std::string(kRecoveryInfix);
    std::vector<std::string>& beside = places.front().prefixes;
    if (whole != beside.front() && whole.size() < folder_name_limit(document_folder(document))) {
        beside.push_back(whole);
    }
    return places;
}

struct Found {
    std::filesystem::path path;
    timespec modified;
};

bool newer(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Adds the snapshots of one place; false when its folder cannot be listed
// (`error` then holds why).
bool scan_place(const Place& place, std::vector<Found>& found, std::vector<RefusedFile>& refused, IoError& error) {
    DIR* listing = ::opendir(place.place.folder.c_str());
    if (!listing) {
        error = IoError::last_os_error();
        return false;
    }
    while (true) {
        errno = 0;
        dirent* entry = ::readdir(listing);
        if (!entry) break;  // the end, or an entry that cannot be read: stop there
        const std::string_view name = entry->d_name;
        if (std::ranges::none_of(place.prefixes, [&](const std::string& prefix) { return name.starts_with(prefix); })) {
            continue;
        }
        std::filesystem::path path = place.place.folder / entry->d_name;
        // Anyone who may write the folder can put a file there under such a
        // name: it is checked as opened.
        auto file = open_own_file(path);
        struct stat status;
        if (!file) {
            refused.push_back({std::move(path), file.error().text()});
        } else if (::fstat(file->get(), &status) != 0) {
            refused.push_back({std::move(path), IoError::last_os_error().message});
        } else {
            found.push_back({std::move(path), status.st_mtim});
        }
    }
    ::closedir(listing);
    return true;
}

}  // namespace

std::filesystem::path recovery_path(const std::optional<std::filesystem::path>& document) {
    const auto place = recovery_place(document, kRecoveryInfix, kStampRoom);
    if (!place) return {};
    return place->folder / (place->prefix + file_stamp() + ".wp");
}

IoResult<RecoveryListing> scan_recovery_files(const std::optional<std::filesystem::path>& document) {
    std::vector<Found> found;
    RecoveryListing listing;
    std::optional<IoError> beside_error;
    for (const Place& place : snapshot_places(document)) {
        IoError error;
        // The own folder is often not there yet.
        if (!scan_place(place, found, listing.refused, error) && !place.place.own) beside_error = std::move(error);
    }
    if (beside_error && found.empty() && listing.refused.empty()) return std::unexpected(std::move(*beside_error));

    // Equal times keep the reverse of the listing order.
    std::reverse(found.begin(), found.end());
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return newer(a.modified, b.modified); });
    listing.offered.reserve(found.size());
    for (auto& f : found) listing.offered.push_back(std::move(f.path));
    return listing;
}

IoResult<std::vector<std::filesystem::path>> list_recovery_files(const std::optional<std::filesystem::path>& document) {
    auto listing = scan_recovery_files(document);
    if (!listing) return std::unexpected(std::move(listing.error()));
    return std::move(listing->offered);
}

void remove_ended_recovery_temporaries(const std::filesystem::path& document) {
    for (const RecoveryPlace& place : recovery_places(document, kRecoveryInfix, kStampRoom)) {
        remove_ended_temporaries(place.folder, "." + place.prefix);
    }
}

}  // namespace vt
