#include "cli/cmd_doctor.hpp"

#include "cli/not_yet_available.hpp"

namespace vt {

CommandOutcome cmd_doctor() { return not_yet_available("doctor"); }

}  // namespace vt
