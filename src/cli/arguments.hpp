// Command-line arguments as the raw byte strings the system passed, and the
// arity tests of the subcommands.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {

// One argument's bytes, not necessarily UTF-8.
using Argument = std::string;
using ArgumentList = std::vector<Argument>;

// A path with exactly the bytes of the argument.
std::filesystem::path argument_path(const Argument& argument);

// "usage: velloc-tessaron {tail}" unless there is exactly one argument.
std::expected<std::filesystem::path, std::string> expect_one_argument(const ArgumentList& arguments,
                                                                      std::string_view usage_tail);

// "usage: velloc-tessaron {tail}" unless there are exactly two arguments.
std::expected<std::pair<std::filesystem::path, std::filesystem::path>, std::string> expect_two_arguments(
    const ArgumentList& arguments, std::string_view usage_tail);

// "usage: velloc-tessaron latex-wp 'MATH_SOURCE'".
std::string latex_wp_usage();

}  // namespace vt
