/*
 * Builds the names of files kept for a document and tells from a temporary file's name whether its
 * writer has ended. A temporary name is a stem fitted to the folder's name limit, an infix and a
 * stamp of time, process id and process start. temporary_writer_ended splits that stamp again and
 * compares it with /proc, so the form writer_stamp gives and the form parsed there must change
 * together. The remaining functions find the user's state folder, resolve paths and hash bytes for
 * the tags in names.
 */
#include "document/files/companion_names.hpp"

#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/utf8.hpp"

namespace vt {

std::optional<std::filesystem::path> path_file_name(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text.empty() || text.back() == '/') return std::nullopt;
    std::filesystem::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

std::filesystem::path companion_folder(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    // A bare "notes.txt" has an empty parent, which system calls would refuse; "." names the same
    // folder.
    if (folder.empty()) return ".";
    return folder;
}

std::string document_name(const std::optional<std::filesystem::path>& path) {
    if (!path) return kUntitledName;
    auto name = path_file_name(*path);
    if (!name) return kUntitledName;
    return utf8_lossy(name->native());
}

std::string file_stamp() {
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    // A clock set before 1970 would give a minus sign, which temporary_writer_ended would take for
    // the first dash.
    if (nanos < 0) nanos = 0;
    return fmt::format("{}-{}", nanos, static_cast<long>(::getpid()));
}

std::size_t folder_name_limit(const std::filesystem::path& folder) {
    // pathconf gives -1 both for no limit and for a failure, such as a missing folder.
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : static_cast<std::size_t>(NAME_MAX);
}

std::string companion_stem(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& path,
                           std::size_t reserved) {
    const std::optional<std::filesystem::path> file = path ? path_file_name(*path) : std::nullopt;
    const std::string bytes = file ? file->native() : std::string(kUntitledName);
    const std::size_t limit = folder_name_limit(folder);
    const auto error = first_utf8_error(std::string_view(bytes));
    // A valid name that fits is used unchanged. Otherwise, with a limit of 255 and 14 reserved, a
    // 250-byte name leaves 255 - 14 - 17 = 224 bytes of room before the 17-byte tag. The tag
    // hashes the whole name, so names that differ only after the cut still get different stems.
    if (!error && bytes.size() + reserved <= limit) return bytes;
    const std::string tag = fmt::format("~{:016x}", path_hash(bytes));
    // The comparison comes first because the unsigned subtraction would wrap to a huge room.
    const std::size_t room = limit > reserved + tag.size() ? limit - reserved - tag.size() : 0;
    const std::string_view readable = std::string_view(bytes).substr(0, error ? error->index : bytes.size());
    return std::string(utf8_prefix(readable, room)) + tag;
}

namespace {

constexpr std::string_view kTemporaryInfix = ".ru51-tmp-";
// The leading dot, the infix and the longest writer stamp: 19 digits of
// nanoseconds, a process id of up to 10 digits and a start of up to 20,
// with their two dashes.
constexpr std::size_t kTemporaryReserved = 1 + kTemporaryInfix.size() + 19 + 1 + 10 + 1 + 20;

// Field 22 of /proc/{pid}/stat (the start time), or none when the process
// does not exist or its entry cannot be read.
std::optional<unsigned long long> process_start(const std::string& pid) {
    std::FILE* file = std::fopen(("/proc/" + pid + "/stat").c_str(), "re");
    if (!file) return std::nullopt;
    char buffer[1024];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    const std::string_view text(buffer, got);
    // The command name may hold anything, parentheses too: the fields
    // start after the last ')'.
    const std::size_t close = text.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    // This is the space before field 3. Each of the 19 passes moves to the next space, so the loop
    // ends on the one before field 22.
    std::size_t at = close + 1;
    // Field 3 (the state) is the first after it; the start is field 22.
    for (int field = 3; field < 22; ++field) {
        at = text.find(' ', at + 1);
        if (at == std::string_view::npos) return std::nullopt;
    }
    unsigned long long start = 0;
    const char* first = text.data() + at + 1;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), start);
    if (error != std::errc() || end == first) return std::nullopt;
    return start;
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string writer_stamp() {
    // Read once and kept; 0 marks a start that could not be read.
    static const unsigned long long start = process_start("self").value_or(0);
    return fmt::format("{}-{}", file_stamp(), start);
}

std::string temporary_file_prefix(const std::filesystem::path& folder, const std::filesystem::path& name) {
    // Room is reserved for the longest stamp, not the present one, so the prefix does not vary
    // with the writer and another process can rebuild it to match leftover files.
    return "." + companion_stem(folder, name, kTemporaryReserved) + std::string(kTemporaryInfix);
}

std::string temporary_file_name(const std::filesystem::path& folder, const std::filesystem::path& name) {
    return temporary_file_prefix(folder, name) + writer_stamp();
}

bool temporary_writer_ended(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    std::string_view stamp = name.substr(prefix.size());
    const std::size_t first = stamp.find('-');
    // After the prefix, "17-42-900" has dashes at 2 and 5 and splits into time 17, process 42 and
    // start 900. A further dash would land in the start and fail the digit check.
    const std::size_t second = first == std::string_view::npos ? first : stamp.find('-', first + 1);
    if (second == std::string_view::npos) return false;
    const std::string_view nanos = stamp.substr(0, first);
    const std::string_view pid = stamp.substr(first + 1, second - first - 1);
    const std::string_view start = stamp.substr(second + 1);
    // The digit check also keeps a word such as "self" out of the /proc path. A start of "0" is
    // the mark of an unread one and proves nothing.
    if (!all_digits(nanos) || !all_digits(pid) || !all_digits(start) || start == "0") return false;
    // Without a process table nothing can be told.
    static const bool table = process_start("self").has_value();
    if (!table) return false;
    const auto running = process_start(std::string(pid));
    // A process id may be in use again: with 900 in the stamp and 1500 running, the writer has
    // ended; with 900 in both, it still runs.
    return !running || std::to_string(*running) != start;
}

namespace {

// The home folder the password database names for this user, when it is an
// absolute path to a folder that is there ("/nonexistent" names none).
std::optional<std::filesystem::path> password_home() {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // A return of 0 with found null means the user has no entry. The strings point into buffer, so
    // the result is copied into a path before it goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    struct stat status;
    if (::stat(found->pw_dir, &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> user_state_folder(std::string_view kind) {
    std::filesystem::path state;
    // An empty or relative value is passed over, and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        state = std::filesystem::path(home) / ".local" / "state";
    } else if (const auto home_folder = password_home()) {
        state = *home_folder / ".local" / "state";
    } else {
        return std::nullopt;
    }
    return state / "ru51" / kind;
}

std::filesystem::path followed_path(const std::filesystem::path& path) {
    struct stat status;
    // Only a link in the last component is resolved; other paths come back as given, and so does a
    // dangling link, for which realpath fails.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char* target = ::realpath(path.c_str(), nullptr);
    if (!target) return path;
    std::filesystem::path result(target);
    std::free(target);
    return result;
}

std::filesystem::path whole_path(const std::filesystem::path& path) {
    std::error_code error;
    // weakly_canonical resolves the part that exists and normalizes the rest, so a document not
    // yet saved gets a whole path too.
    std::filesystem::path whole = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    if (error) whole = std::filesystem::absolute(path, error).lexically_normal();
    if (error) whole = path;
    return whole;
}

std::uint64_t path_hash(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        // Where char is signed, a byte of 0x80 or more would otherwise extend its sign into the
        // upper bits and change the hash.
        hash ^= static_cast<unsigned char>(byte);
        // Unsigned overflow wraps modulo 2^64 by definition. The result is part of names on disk,
        // so another formula would no longer lead to existing backup folders.
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace vt
