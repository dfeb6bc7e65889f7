/*
 * Decides in two stages whether two paths name the same file: first by spelling, without touching
 * the file system, then by their canonical forms. The rule passed in picks the spelling comparison
 * and settles the case where neither path can be resolved.
 */
#include "base/would_replace.hpp"

#include <string>
#include <system_error>
#include <vector>

namespace vt {

namespace {

// The components of a path as written: repeated and trailing separators
// and "." after the first component do not count; nothing is resolved.
std::vector<std::string> lexical_components(const std::string& path) {
    std::vector<std::string> parts;
    // The root is kept as a part of its own, so "/a" and "a" differ and the "." in "/./a" is
    // dropped, while "./a" keeps its "." as the first part.
    if (!path.empty() && path.front() == '/') parts.emplace_back("/");
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        std::string part = path.substr(at, next - at);
        if (!part.empty() && !(part == "." && !parts.empty())) parts.push_back(std::move(part));
        at = next + 1;
    }
    return parts;
}

bool spelled_alike(const std::filesystem::path& a, const std::filesystem::path& b, PathSpelling spelling) {
    switch (spelling) {
        case PathSpelling::Components: return lexical_components(a.native()) == lexical_components(b.native());
        case PathSpelling::PathEquality: return a == b;
    }
    return false;
}

}  // namespace

bool would_replace(const std::filesystem::path& kept, const std::filesystem::path& target, ReplaceRule rule) {
    if (spelled_alike(kept, target, rule.spelling)) return true;
    std::error_code error;
    // symlink_status does not follow a final link, so a dangling one passes here and fails at
    // canonical below. A status that cannot be read counts as not existing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(target, error))) return false;
    std::error_code kept_error;
    std::error_code target_error;
    const auto kept_canonical = std::filesystem::canonical(kept, kept_error);
    const auto target_canonical = std::filesystem::canonical(target, target_error);
    if (kept_error && target_error) return rule.both_unresolved == BothUnresolved::Replaces;
    if (kept_error || target_error) return false;
    return kept_canonical == target_canonical;
}

}  // namespace vt
