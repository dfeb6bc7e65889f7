#include "cli/dispatch.hpp"

#include <fmt/format.h>

#include "base/text_display.hpp"
#include "base/utf8.hpp"
#include "cli/cmd_edit.hpp"
#include "cli/subcommand_table.hpp"

namespace vt {

CommandOutcome dispatch_arguments(const ArgumentList& arguments) {
    // A first word that is not UTF-8 cannot name anything: the whole list is
    // dropped and the editor opens untitled, as with no words at all.
    if (arguments.empty() || !is_valid_utf8(arguments[0])) return parse_edit_options({});

    if (const Subcommand* subcommand = find_subcommand(arguments[0])) {
        ArgumentList rest(arguments.begin() + 1, arguments.end());
        return run_subcommand(*subcommand, rest);
    }
    if (arguments.size() == 1) return parse_edit_options(arguments);
    return command_error(fmt::format("unknown command {}; try velloc-tessaron help", debug_quote(arguments[0])));
}

}  // namespace vt
