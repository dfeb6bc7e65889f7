/*
 * Returns the not_yet_available outcome for "save-copy" without touching either path.
 */
#include "main/cmd_save_copy.hpp"

#include "main/not_yet_available.hpp"

namespace vt {

CommandOutcome cmd_save_copy(const std::filesystem::path&, const std::filesystem::path&) {
    return not_yet_available("save-copy");
}

}  // namespace vt
