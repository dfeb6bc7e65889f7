/*
 * Passes the process arguments to cli_main and returns its exit status.
 */
#include "main/cli_main.hpp"

int main(int argc, char** argv) { return vt::cli_main(argc, argv); }
