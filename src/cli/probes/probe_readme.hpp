// README.TXT of the probe folder: what the files are and how a tester
// compares them with what a genuine WP 5.1 makes of them.
#pragma once

#include <string>

namespace vt {

// The text, every line (the last too) ended by CR LF.
std::string probe_readme();

}  // namespace vt
