/*
 * Returns the not_yet_available outcome for "inspect" without touching the path.
 */
#include "main/cmd_inspect.hpp"

#include "main/not_yet_available.hpp"

namespace vt {

CommandOutcome cmd_inspect(const std::filesystem::path&) { return not_yet_available("inspect"); }

}  // namespace vt
