#include "cli/dispatch.hpp"

#include <fmt/format.h>

#include <new>

#include "base/text_display.hpp"
#include "base/utf8.hpp"
#include "cli/cmd_edit.hpp"
#include "cli/subcommand_table.hpp"

namespace vt {

namespace {

CommandOutcome dispatch(const ArgumentList& arguments) {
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

}  // namespace

CommandOutcome run_out_of_memory_safe(std::string_view command, const std::function<CommandOutcome()>& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        // Unwinding has freed what the command held (and put the terminal
        // back, for the editor): there is room again for the message.
        return command_error(fmt::format("not enough memory for {}", command));
    }
}

CommandOutcome dispatch_arguments(const ArgumentList& arguments) {
    const bool names_subcommand =
        !arguments.empty() && is_valid_utf8(arguments[0]) && find_subcommand(arguments[0]) != nullptr;
    return run_out_of_memory_safe(names_subcommand ? std::string_view(arguments[0]) : "edit",
                                  [&] { return dispatch(arguments); });
}

}  // namespace vt
