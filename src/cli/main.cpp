#include <csignal>
#include <cstdio>

#include "base/abandoned_work.hpp"
#include "base/fatal_error.hpp"
#include "base/memory_cap.hpp"
#include "cli/cli_main.hpp"
#include "cli/standard_output.hpp"

int main(int argc, char** argv) {
    // A write to a closed pipe fails with EPIPE and is reported like any other
    // write failure, instead of ending the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
    vt::hold_closed_standard_descriptors();
    // Running out of memory inside a memory group becomes a failure the
    // program answers, not the kernel ending it without a word.
    (void)vt::cap_address_space_to_memory_group();
    try {
        const int status = vt::cli_main(argc, argv);
        // A load cut short by a signal may still be running: the static
        // objects it uses are not destroyed under it.
        if (vt::work_abandoned()) vt::end_process(status);
        return status;
    } catch (const vt::FatalError& error) {
        // The stack is unwound: the terminal is back as it was.
        std::fprintf(stderr, "%s\n", error.what());
        return vt::kFatalExitStatus;
    }
}
