#include <csignal>
#include <cstdio>

#include "base/fatal_error.hpp"
#include "cli/cli_main.hpp"
#include "cli/standard_output.hpp"

int main(int argc, char** argv) {
    // A write to a closed pipe fails with EPIPE and is reported like any other
    // write failure, instead of ending the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
    vt::hold_closed_standard_descriptors();
    try {
        return vt::cli_main(argc, argv);
    } catch (const vt::FatalError& error) {
        // The stack is unwound: the terminal is back as it was.
        std::fprintf(stderr, "%s\n", error.what());
        return vt::kFatalExitStatus;
    }
}
