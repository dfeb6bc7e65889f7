/*
 * Prints the version line when the first argument is exactly --version; otherwise writes a notice
 * to stderr and returns 1.
 */
#include "main/cli_main.hpp"

#include <cstdio>
#include <string>

namespace vt {

int cli_main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--version") {
        std::printf("velloc-tessaron 0.1.0\n");
        return 0;
    }
    std::fprintf(stderr, "velloc-tessaron: not yet available in this build\n");
    return 1;
}

}  // namespace vt
