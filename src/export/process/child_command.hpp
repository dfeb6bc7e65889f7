// What a child process is started with: the program, its arguments, the
// working folder, changes to the inherited environment and what its three
// standard streams are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vt {

enum class ChildStream {
    Inherit,  // the parent's own
    Null,     // the null device
    Pipe,     // a new pipe whose other end the parent gets
};

struct ChildCommand {
    // A name without "/" is looked up in PATH (the child's, when the
    // environment changes set it); anything else is a path.
    std::string program;
    std::vector<std::string> arguments;
    // None: the parent's working folder.
    std::optional<std::filesystem::path> working_directory;
    // Applied in order to the parent's environment: a value sets the
    // variable, none removes it.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    ChildStream stdin_stream = ChildStream::Inherit;
    ChildStream stdout_stream = ChildStream::Inherit;
    ChildStream stderr_stream = ChildStream::Inherit;

    explicit ChildCommand(std::string program_name) : program(std::move(program_name)) {}
    ChildCommand& arg(std::string argument) {
        arguments.push_back(std::move(argument));
        return *this;
    }
    ChildCommand& env(std::string name, std::string value) {
        environment.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    ChildCommand& env_remove(std::string name) {
        environment.emplace_back(std::move(name), std::nullopt);
        return *this;
    }
    ChildCommand& current_dir(std::filesystem::path folder) {
        working_directory = std::move(folder);
        return *this;
    }
};

}  // namespace vt
