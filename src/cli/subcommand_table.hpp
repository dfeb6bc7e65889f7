// The subcommands: the word that names each, what is tested of the words
// after it, and its handler.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>
#include <variant>

#include "cli/arguments.hpp"
#include "cli/command_outcome.hpp"

namespace vt {

// Runs with no arguments; further words are ignored.
using NoArgumentHandler = CommandOutcome (*)();
// Receives every word after the subcommand and tests them itself.
using ArgumentListHandler = CommandOutcome (*)(const ArgumentList&);
// Exactly one word, as a path; the usage tail names it otherwise.
using OnePathHandler = CommandOutcome (*)(const std::filesystem::path&);
// Exactly two words, as paths.
using TwoPathHandler = CommandOutcome (*)(const std::filesystem::path&, const std::filesystem::path&);
// Exactly one word that is valid UTF-8 (latex-wp).
using TextHandler = CommandOutcome (*)(std::string_view);

using SubcommandHandler =
    std::variant<NoArgumentHandler, ArgumentListHandler, OnePathHandler, TwoPathHandler, TextHandler>;

struct Subcommand {
    std::string_view word;        // compared as exact bytes, case-sensitive
    std::string_view usage_tail;  // for the usage error of a wrong word count
    SubcommandHandler handler;
};

std::span<const Subcommand> subcommand_table();

// The entry whose word equals the argument, or null.
const Subcommand* find_subcommand(std::string_view word);

// Tests the words after the subcommand as its entry says and runs it.
CommandOutcome run_subcommand(const Subcommand& subcommand, const ArgumentList& arguments);

}  // namespace vt
