/*
 * Makes short-lived Linux control groups so that tests can run processes under a memory or
 * process-count limit. A static make() creates a folder below this process's own group, or returns
 * nothing and puts the reason in why_not. Processes then join by having their id written to
 * cgroup.procs, and limits and counters are read and written as small text files whose names
 * depend on the hierarchy version. The object owns the folder and its destructor removes it, which
 * works only once the member processes have gone.
 */
#include "support/control_groups.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include "base/memory_group.hpp"

namespace vt::test {

namespace {

// Opens without O_CREAT, so a control file the kernel does not offer is a failure and not a new
// file. The text goes out in one write, because the kernel takes each write to a control file as a
// complete value.
bool write_text(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// A file that cannot be opened gives an empty string, which number_at turns into no value.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::uint64_t> number_at(const std::string& path, const std::string& key = "") {
    const std::string text = read_text(path);
    std::size_t at = 0;
    if (!key.empty()) {
        // The space after the key keeps longer names from matching: in "oom_kill_disable 0",
        // "under_oom 0", "oom_kill 2", the key "oom_kill" skips the first line and gives 2.
        at = text.find(key + " ");
        if (at == std::string::npos) return std::nullopt;
        at += key.size() + 1;
    }
    // Text such as "max" has no number and gives no value. The check also keeps stoull from
    // throwing on a missing digit.
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
    return std::stoull(text.substr(at));
}

// A new group below this process's own group of the controller; none, with
// the reason, where there is no such hierarchy or it takes no new group.
std::optional<std::string> make_group(std::string_view controller, std::string& why_not, bool* version2 = nullptr) {
    const auto own = own_control_group(controller);
    if (!own) {
        why_not = "no " + std::string(controller) + " control group is mounted for this process";
        return std::nullopt;
    }
    // The process id separates test programs running at once, and the counter separates groups
    // made within one program.
    static int made = 0;
    const std::string folder =
        own->folder.string() + "/vt-test-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
    if (::mkdir(folder.c_str(), 0755) != 0) {
        why_not = "cannot make a " + std::string(controller) + " group in " + own->folder.string() + ": " +
                  std::strerror(errno);
        return std::nullopt;
    }
    if (version2) *version2 = own->version2;
    return folder;
}

// Removes a group once its processes have gone: the kernel may take a
// moment to let the last of them go.
void remove_group(const std::string& folder) {
    if (folder.empty()) return;
    for (int attempt = 0; attempt < 200; ++attempt) {
        // A plain rmdir is enough, since the kernel's control files go with the folder. A folder
        // already gone counts as removed. With 50 ms between tries, 200 tries wait about 10
        // seconds in all.
        if (::rmdir(folder.c_str()) == 0 || errno == ENOENT) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace

std::optional<TestMemoryGroup> TestMemoryGroup::make(std::uint64_t limit, std::string& why_not) {
    bool version2 = false;
    const auto folder = make_group("memory", why_not, &version2);
    if (!folder) return std::nullopt;
    // Takes ownership before the limit is set, so that the early return below also removes the
    // folder.
    TestMemoryGroup group(*folder, version2);
    const std::string limit_file = *folder + (version2 ? "/memory.max" : "/memory.limit_in_bytes");
    if (!write_text(limit_file, std::to_string(limit))) {
        why_not = "cannot set the limit of a memory group in " + *folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Without swap the limit is the whole cap; where swap is counted apart,
    // the group may not move its pages there either.
    if (!version2) (void)write_text(*folder + "/memory.memsw.limit_in_bytes", std::to_string(limit));
    if (version2) (void)write_text(*folder + "/memory.swap.max", "0");
    return group;
}

// Leaves the source with an empty folder name, which remove_group skips, so just one object
// removes the group.
TestMemoryGroup::TestMemoryGroup(TestMemoryGroup&& other) noexcept
    : folder_(std::exchange(other.folder_, {})), version2_(other.version2_) {}

TestMemoryGroup::~TestMemoryGroup() { remove_group(folder_); }

// Moves the calling process itself. While it stays a member the folder cannot be removed, so this
// suits a child that ends before the owner destroys the group.
bool TestMemoryGroup::enter() const { return write_text(folder_ + "/cgroup.procs", std::to_string(::getpid())); }

std::string TestMemoryGroup::shell_entry() const {
    // For use as a shell's -c script, with the program and its arguments after it. The shell joins
    // the group first, and exec then keeps the same process id, so the program runs inside the
    // limit from its start.
    return "echo $$ > '" + folder_ + "/cgroup.procs' && exec \"$0\" \"$@\"";
}

std::optional<std::uint64_t> TestMemoryGroup::peak() const {
    return number_at(folder_ + (version2_ ? "/memory.peak" : "/memory.max_usage_in_bytes"));
}

std::optional<std::uint64_t> TestMemoryGroup::usage() const {
    return number_at(folder_ + (version2_ ? "/memory.current" : "/memory.usage_in_bytes"));
}

// Both versions use the key "oom_kill", but in different files. A missing file or key counts as 0.
std::uint64_t TestMemoryGroup::kills() const {
    if (version2_) return number_at(folder_ + "/memory.events", "oom_kill").value_or(0);
    return number_at(folder_ + "/memory.oom_control", "oom_kill").value_or(0);
}

std::optional<TestPidsGroup> TestPidsGroup::make(std::string& why_not) {
    const auto folder = make_group("pids", why_not);
    if (!folder) return std::nullopt;
    return TestPidsGroup(*folder);
}

TestPidsGroup::TestPidsGroup(TestPidsGroup&& other) noexcept : folder_(std::exchange(other.folder_, {})) {}

TestPidsGroup::~TestPidsGroup() { remove_group(folder_); }

// Processes that the moved one forks later start in the group too, but children it already has
// stay where they were.
bool TestPidsGroup::take(pid_t pid) const { return write_text(folder_ + "/cgroup.procs", std::to_string(pid)); }

// No value writes "max", which lifts the cap. A cap below the current count ends nothing; it only
// makes new forks and threads fail.
bool TestPidsGroup::cap(std::optional<unsigned> most) const {
    return write_text(folder_ + "/pids.max", most ? std::to_string(*most) : std::string("max"));
}

}  // namespace vt::test
