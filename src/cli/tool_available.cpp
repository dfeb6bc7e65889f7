/*
 * Runs the program once under a time limit and reduces the outcome to yes or no.
 */
#include "cli/tool_available.hpp"

#include "export/process/run_with_limit.hpp"

namespace vt {

bool tool_available(const std::string& program, const std::string& version_flag, std::chrono::milliseconds limit) {
    ChildCommand command(program);
    command.arg(version_flag);
    command.stdout_stream = ChildStream::Pipe;
    command.stderr_stream = ChildStream::Pipe;
    const auto result = run_with_limit(std::move(command), limit, CancelFlag{});
    // A raw wait status of 0 means a normal exit with code 0, so one comparison also rules out
    // signals.
    return result && result->status.raw == 0;
}

}  // namespace vt
