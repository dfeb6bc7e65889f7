/*
 * Returns the not_yet_available outcome, named "create-demo" or "new" by the flag.
 */
#include "main/cmd_new.hpp"

#include "main/not_yet_available.hpp"

namespace vt {

CommandOutcome cmd_new(const std::filesystem::path&, bool demo) {
    return not_yet_available(demo ? "create-demo" : "new");
}

}  // namespace vt
