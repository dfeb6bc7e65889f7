// The program's entry: registers the font cartridges, reads the arguments and
// runs the subcommand they name.
#pragma once

namespace vt {

// Gives the process exit status.
int cli_main(int argc, char** argv);

}  // namespace vt
