#include <csignal>

#include "cli/cli_main.hpp"

int main(int argc, char** argv) {
    // A write to a closed pipe fails with EPIPE and is reported like any other
    // write failure, instead of ending the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
    return vt::cli_main(argc, argv);
}
