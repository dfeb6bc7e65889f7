/*
 * Returns the not_yet_available outcome for "verify-roundtrip" without touching the path.
 */
#include "main/cmd_verify_roundtrip.hpp"

#include "main/not_yet_available.hpp"

namespace vt {

CommandOutcome cmd_verify_roundtrip(const std::filesystem::path&) { return not_yet_available("verify-roundtrip"); }

}  // namespace vt
