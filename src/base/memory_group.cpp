/*
 * Locates the process's control group folders and works out how much memory their limits still
 * leave. The text of /proc/self/cgroup gives the group paths, mountinfo gives the place where each
 * hierarchy is mounted, and group_folder joins the two into a folder whose files are then read.
 * The longer overloads take both texts and a root folder as parameters, and the short ones pass
 * the live files and "/". The parsing helpers return views into the text they are given, so that
 * text must outlive their results.
 */
#include "base/memory_group.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/decimal.hpp"

namespace vt {

namespace {

// A file that cannot be opened reads as empty text, which the callers see as no lines or no
// number.
std::string read_small_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a text, without their line feeds.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Without a line feed find gives npos, and the minimum turns that into the rest of the
        // text, so an unterminated last line is kept too.
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// Empty parts are kept, so positions stay countable: "a,,b" gives three parts and an empty text
// gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// Compares whole items, so "cpu" is not found in "cpuset,cpuacct".
bool has_item(std::string_view list, std::string_view item) {
    const auto items = split(list, ',');
    return std::find(items.begin(), items.end(), item) != items.end();
}

// mountinfo writes a space, tab, line feed and backslash in a path as "\ooo".
std::string unescape_mount_path(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // For example "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three
        // octal digits behind it is copied as it stands.
        if (text[at] == '\\' && text.size() - at >= 4) {
            const auto digit = [&](std::size_t i) { return text[at + i] >= '0' && text[at + i] <= '7'; };
            if (digit(1) && digit(2) && digit(3)) {
                out += static_cast<char>((text[at + 1] - '0') * 64 + (text[at + 2] - '0') * 8 + (text[at + 3] - '0'));
                at += 3;
                continue;
            }
        }
        out += text[at];
    }
    return out;
}

struct Hierarchy {
    std::string group;  // the process's group path in it, from /proc/self/cgroup
    bool version2 = false;
};

// The hierarchies of a controller the process is in: version 1's hierarchy
// of that controller and the unified version 2 hierarchy.
std::vector<Hierarchy> hierarchies_of(std::string_view cgroup, std::string_view controller = "memory") {
    std::vector<Hierarchy> found;
    for (std::string_view line : lines_of(cgroup)) {
        // A line reads "id:controllers:path". Only the first two colons separate, so the path may
        // hold colons itself: "4:cpu,memory:/a" gives the list "cpu,memory" and the path "/a".
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        // The unified hierarchy is the line with id 0 and no controllers, as in "0::/a".
        if (line.substr(0, first) == "0" && controllers.empty()) {
            found.push_back({std::string(path), true});
        } else if (has_item(controllers, controller)) {
            found.push_back({std::string(path), false});
        }
    }
    return found;
}

struct Mount {
    std::string root;        // the hierarchy's folder that is mounted
    std::string mountpoint;  // where
};

// The mount of a controller's version 1 hierarchy or of the version 2 one.
std::optional<Mount> mount_of(std::string_view mountinfo, bool version2, std::string_view controller = "memory") {
    for (std::string_view line : lines_of(mountinfo)) {
        // The number of optional fields before the dash varies, so the filesystem type and the
        // options are counted from behind it, the root and the mountpoint from the front.
        const std::size_t dash = line.find(" - ");
        if (dash == std::string_view::npos) continue;
        const auto fields = split(line.substr(0, dash), ' ');
        const auto tail = split(line.substr(dash + 3), ' ');
        if (fields.size() < 5 || tail.size() < 3) continue;
        // A version 1 mount names its controllers among its options, the third field behind the
        // dash; a version 2 mount is known by its type alone.
        const bool matches = version2 ? tail[0] == "cgroup2" : tail[0] == "cgroup" && has_item(tail[2], controller);
        if (matches) return Mount{unescape_mount_path(fields[3]), unescape_mount_path(fields[4])};
    }
    return std::nullopt;
}

// The group's folder below the mount, when the mounted part holds it.
std::optional<std::filesystem::path> group_folder(const Hierarchy& hierarchy, const Mount& mount,
                                                  const std::filesystem::path& root) {
    std::string_view group = hierarchy.group;
    std::string_view mounted = mount.root;
    while (mounted.size() > 1 && mounted.back() == '/') mounted.remove_suffix(1);
    if (mounted != "/") {
        // The prefix must end at a path boundary: with "/a/b" mounted, "/a/b/c" becomes "/c",
        // while "/a/bc" lies outside the mount and gives none.
        if (!group.starts_with(mounted) || (group.size() > mounted.size() && group[mounted.size()] != '/')) {
            return std::nullopt;
        }
        group.remove_prefix(mounted.size());
    }
    while (!group.empty() && group.front() == '/') group.remove_prefix(1);
    // Joining an absolute path would replace root, hence relative_path here and the slashes
    // stripped from the group above.
    std::filesystem::path folder = root / std::filesystem::path(mount.mountpoint).relative_path();
    if (!group.empty()) folder /= std::filesystem::path(group);
    return folder.lexically_normal();
}

// The first number of a file's text; none for "max" or anything else.
std::optional<std::uint64_t> number_in(const std::filesystem::path& file) {
    // The parser accepts nothing but digits and a leading plus, so the line feed that ends the
    // file has to go first.
    std::string text = read_small_file(file);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return parse_unsigned_decimal<std::uint64_t>(text);
}

// The value of a "name value" line of memory.stat.
std::optional<std::uint64_t> stat_value(std::string_view stat, std::string_view name) {
    for (std::string_view line : lines_of(stat)) {
        // The space check keeps a name from matching a longer one that merely starts with it.
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ' ') {
            return parse_unsigned_decimal<std::uint64_t>(line.substr(name.size() + 1));
        }
    }
    return std::nullopt;
}

// The room one group leaves; none when it sets no limit (or says nothing).
std::optional<std::uint64_t> room_of(const std::filesystem::path& folder, bool version2) {
    const auto limit = number_in(folder / (version2 ? "memory.max" : "memory.limit_in_bytes"));
    // A number this large also means that no limit is set.
    if (!limit || *limit >= kUnlimitedGroupMemory) return std::nullopt;
    const auto usage = number_in(folder / (version2 ? "memory.current" : "memory.usage_in_bytes"));
    if (!usage) return std::nullopt;
    // Inactive file pages are given back before the group runs out.
    const std::string stat = read_small_file(folder / "memory.stat");
    // In version 1 the total_ entry includes the groups below this one; the plain entry is the
    // fallback when it is absent.
    auto reclaimable = version2 ? stat_value(stat, "inactive_file") : stat_value(stat, "total_inactive_file");
    if (!version2 && !reclaimable) reclaimable = stat_value(stat, "inactive_file");
    // The minimum keeps the unsigned subtraction from wrapping. With a limit of 100, a usage of 80
    // and 30 reclaimable, used is 50 and the room is 50.
    const std::uint64_t used = *usage - std::min(*usage, reclaimable.value_or(0));
    // A group at or over its limit gives 0, which differs from none: no room left, not no limit.
    return *limit > used ? *limit - used : 0;
}

}  // namespace

// A version 1 folder is returned as soon as it is found, while a version 2 folder is only
// remembered, so version 1 wins whatever the order of the lines.
std::optional<ControlGroupFolder> own_control_group(std::string_view controller, std::string_view cgroup,
                                                    std::string_view mountinfo, const std::filesystem::path& root) {
    std::optional<ControlGroupFolder> version2;
    for (const Hierarchy& hierarchy : hierarchies_of(cgroup, controller)) {
        const auto mount = mount_of(mountinfo, hierarchy.version2, controller);
        if (!mount) continue;
        const auto folder = group_folder(hierarchy, *mount, root);
        if (!folder) continue;
        if (!hierarchy.version2) return ControlGroupFolder{*folder, false};
        // Version 2 counts only where the controller is on in it.
        std::error_code error;
        // With the error code overload, a failed check counts as a missing file instead of
        // throwing.
        if (std::filesystem::exists(*folder / (std::string(controller) + ".current"), error)) {
            version2 = ControlGroupFolder{*folder, true};
        }
    }
    return version2;
}

// Gives the smallest room over all hierarchies and levels, or none when no group on the way sets a
// readable limit.
std::optional<std::uint64_t> memory_group_room_from(std::string_view cgroup, std::string_view mountinfo,
                                                    const std::filesystem::path& root) {
    std::optional<std::uint64_t> least;
    for (const Hierarchy& hierarchy : hierarchies_of(cgroup)) {
        const auto mount = mount_of(mountinfo, hierarchy.version2);
        if (!mount) continue;
        const auto start = group_folder(hierarchy, *mount, root);
        if (!start) continue;
        const std::filesystem::path top =
            (root / std::filesystem::path(mount->mountpoint).relative_path()).lexically_normal();
        // From the process's own group up to the mounted top, each limit
        // holding for everything below it.
        for (std::filesystem::path folder = *start;; folder = folder.parent_path()) {
            // If the own group leaves 300 MiB and its parent 100 MiB, the result is 100 MiB.
            // Levels without a limit leave the minimum as it is.
            if (const auto room = room_of(folder, hierarchy.version2)) least = least ? std::min(*least, *room) : *room;
            // The top is read before the climb stops there. The other two tests end the loop when
            // the path never equals top: at the filesystem root, or once it is no longer than top.
            if (folder == top || folder == folder.parent_path() || folder.native().size() <= top.native().size()) break;
        }
    }
    return least;
}

std::optional<std::uint64_t> memory_group_room() {
    // The file texts are temporaries that live until the call returns, which is enough because the
    // result is a plain number.
    return memory_group_room_from(read_small_file("/proc/self/cgroup"), read_small_file("/proc/self/mountinfo"), "/");
}

std::optional<ControlGroupFolder> own_control_group(std::string_view controller) {
    return own_control_group(controller, read_small_file("/proc/self/cgroup"), read_small_file("/proc/self/mountinfo"),
                             "/");
}

}  // namespace vt
