#include "cli/cmd_make_probes.hpp"

#include "cli/not_yet_available.hpp"

namespace vt {

CommandOutcome make_probes(const std::filesystem::path&) { return not_yet_available("make-probes"); }

}  // namespace vt
