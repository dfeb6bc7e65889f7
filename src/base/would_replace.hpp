// Whether writing a path could replace a file that must be kept (an export
// beside the document it comes from). Two callers ask it, each with its own
// rule for the spelling of the paths and for paths that do not resolve.
#pragma once

#include <cstdint>
#include <filesystem>

namespace vt {

// How the two paths are compared as written, before anything is resolved.
enum class PathSpelling : std::uint8_t {
    // The same components once repeated and trailing separators and "."
    // after the first component are dropped ("a//./b/" is "a/b").
    Components,
    // std::filesystem::path equality, element by element ("a//b" is "a/b",
    // "a/b/" and "./a/b" are not).
    PathEquality,
};

// What it means when neither path resolves to a file.
enum class BothUnresolved : std::uint8_t { Distinct, Replaces };

struct ReplaceRule {
    PathSpelling spelling;
    BothUnresolved both_unresolved;
};

// True when `target` is spelled as `kept` (by the rule), or when `target`
// exists (a link counts, even a dangling one) and both resolve to the same
// file. Where one path resolves and the other does not, false; where
// neither resolves, as the rule says.
bool would_replace(const std::filesystem::path& kept, const std::filesystem::path& target, ReplaceRule rule);

}  // namespace vt
