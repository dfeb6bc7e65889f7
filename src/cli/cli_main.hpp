// The program's entry: registers the font cartridges, reads the arguments and
// runs the subcommand they name.
#pragma once

namespace vt {

// Gives the process exit status: 0 after success, 1 after a failure, whose
// text went to standard error behind "velloc-tessaron: ".
int cli_main(int argc, char** argv);

}  // namespace vt
