/*
 * Builds the notice by putting the feature's name, unchanged, into one sentence.
 */
#include "base/not_yet_available.hpp"

#include <fmt/format.h>

namespace vt {

std::string not_yet_available_text(std::string_view feature) {
    return fmt::format("{} is not yet available in this build", feature);
}

}  // namespace vt
