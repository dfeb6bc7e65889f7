/*
 * Checks how many arguments a subcommand got and turns them into paths. The expect functions give
 * either the paths, in the order they were passed, or a usage line as the error; whether the paths
 * exist is not looked at here.
 */
#include "cli/arguments.hpp"

#include <fmt/format.h>

namespace vt {

namespace {

std::string usage_error(std::string_view usage_tail) { return fmt::format("usage: velloc-tessaron {}", usage_tail); }

}  // namespace

std::filesystem::path argument_path(const Argument& argument) {
    // On Linux a path's native form is its bytes; nothing is converted.
    return std::filesystem::path(argument);
}

std::expected<std::filesystem::path, std::string> expect_one_argument(const ArgumentList& arguments,
                                                                      std::string_view usage_tail) {
    // Too few and too many both fail, and arguments[0] is read only after this test.
    if (arguments.size() != 1) return std::unexpected(usage_error(usage_tail));
    return argument_path(arguments[0]);
}

std::expected<std::pair<std::filesystem::path, std::filesystem::path>, std::string> expect_two_arguments(
    const ArgumentList& arguments, std::string_view usage_tail) {
    if (arguments.size() != 2) return std::unexpected(usage_error(usage_tail));
    return std::pair{argument_path(arguments[0]), argument_path(arguments[1])};
}

std::string latex_wp_usage() { return "usage: velloc-tessaron latex-wp 'MATH_SOURCE'"; }

}  // namespace vt
