#include "cli/cmd_edit.hpp"

#include "cli/edit_options.hpp"
#include "cli/not_yet_available.hpp"

namespace vt {

CommandOutcome parse_edit_options(const ArgumentList& arguments) {
    auto options = read_edit_options(arguments);
    if (!options) return command_error(options.error());
    // The interactive editor is not part of this build: the options are
    // checked and then refused.
    return not_yet_available("edit");
}

}  // namespace vt
