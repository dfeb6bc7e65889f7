// What the whole-process benches share: where the program they drive is,
// reading "--name=value" options and lists, and the median of a figure over
// runs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt::bench {

// The release program of this build: the benches live in build/<kind>/bench,
// the program beside that folder.
inline std::filesystem::path program_path() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "velloc-tessaron";
}

// The options a bench read; when they did not parse, its help on standard
// error and exit status 2.
template <class Options>
Options options_or_usage(std::optional<Options> parsed, const char* help) {
    if (!parsed) {
        std::fputs(help, stderr);
        std::exit(2);
    }
    return std::move(*parsed);
}

// The value of "--name=value" into `value`; false for any other argument.
inline bool take_value(std::string_view arg, std::string_view name, std::string& value) {
    if (!arg.starts_with(name) || arg.size() <= name.size() || arg[name.size()] != '=') return false;
    value = std::string(arg.substr(name.size() + 1));
    return true;
}

// Hands each argument after the program's name to `take`, which reads it
// into the options and says whether it knew it. "--help" or "-h" prints
// `help` and ends the bench; an argument `take` did not know is named on
// standard error and makes the result false.
template <class Take>
bool read_arguments(int argc, char** argv, const char* help, Take take) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(help, stdout);
            std::exit(0);
        }
        if (!take(arg)) {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

// The items of a comma-separated list; empty items are passed over.
inline std::vector<std::string> split_list(std::string_view list) {
    std::vector<std::string> items;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        if (comma > at) items.emplace_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return items;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace vt::bench
