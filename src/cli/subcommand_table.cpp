/*
 * Maps the first word of a command to its handler and runs it. A single table holds each word, its
 * usage tail and a handler whose type says what arguments it takes. A caller looks the word up
 * with find_subcommand, then passes the entry to run_subcommand, which checks the arguments that
 * the handler type calls for before calling it. Argument lists go to their handlers unchecked
 * here.
 */
#include "cli/subcommand_table.hpp"

#include <array>

#include "base/utf8.hpp"
#include "cli/cmd_check_theme.hpp"
#include "cli/cmd_doctor.hpp"
#include "cli/cmd_edit.hpp"
#include "cli/cmd_equation_latex.hpp"
#include "cli/cmd_export.hpp"
#include "cli/cmd_help.hpp"
#include "cli/cmd_inspect.hpp"
#include "cli/cmd_latex_wp.hpp"
#include "cli/cmd_make_probes.hpp"
#include "cli/cmd_new.hpp"
#include "cli/cmd_save_copy.hpp"
#include "cli/cmd_verify_roundtrip.hpp"
#include "cli/cmd_version.hpp"

namespace vt {

namespace {

using std::filesystem::path;

// These four fix the extra argument of cmd_new or cmd_export, so that the functions fit the
// one-path and two-path handler types.
CommandOutcome new_plain(const path& file) { return cmd_new(file, false); }
CommandOutcome new_demo(const path& file) { return cmd_new(file, true); }
CommandOutcome export_latex(const path& input, const path& output) {
    return cmd_export(input, output, ExportFormat::Latex);
}
CommandOutcome export_pdf(const path& input, const path& output) {
    return cmd_export(input, output, ExportFormat::Pdf);
}

// The usage tail is filled in just for the one-path and two-path handlers, the ones whose argument
// check below reads it; a new entry of either type needs one. Several words may share a handler,
// as the three for help do.
const std::array<Subcommand, 18> kSubcommands = {{
    {"help", "", NoArgumentHandler{print_help}},
    {"-h", "", NoArgumentHandler{print_help}},
    {"--help", "", NoArgumentHandler{print_help}},
    {"--version", "", NoArgumentHandler{print_version}},
    {"-V", "", NoArgumentHandler{print_version}},
    {"edit", "", ArgumentListHandler{parse_edit_options}},
    {"new", "new FILE", OnePathHandler{new_plain}},
    {"create-demo", "create-demo FILE", OnePathHandler{new_demo}},
    {"make-probes", "make-probes NEW_DIRECTORY", OnePathHandler{make_probes}},
    {"save-copy", "save-copy INPUT NEW_OUTPUT", TwoPathHandler{cmd_save_copy}},
    {"inspect", "inspect FILE", OnePathHandler{cmd_inspect}},
    {"verify-roundtrip", "verify-roundtrip FILE", OnePathHandler{cmd_verify_roundtrip}},
    {"export-latex", "export-latex INPUT OUTPUT", TwoPathHandler{export_latex}},
    {"export-pdf", "export-pdf INPUT OUTPUT", TwoPathHandler{export_pdf}},
    {"equation-latex", "", ArgumentListHandler{cmd_equation_latex}},
    {"latex-wp", "", TextHandler{cmd_latex_wp}},
    {"check-theme", "check-theme FILE", OnePathHandler{cmd_check_theme}},
    {"doctor", "", NoArgumentHandler{cmd_doctor}},
}};

}  // namespace

std::span<const Subcommand> subcommand_table() { return kSubcommands; }

// The match is exact, case included, and the first entry wins. The pointer leads into the static
// table, so it is not the caller's to free; an unknown word gives null.
const Subcommand* find_subcommand(std::string_view word) {
    for (const Subcommand& subcommand : subcommand_table()) {
        if (subcommand.word == word) return &subcommand;
    }
    return nullptr;
}

CommandOutcome run_subcommand(const Subcommand& subcommand, const ArgumentList& arguments) {
    // One overload for each handler type, chosen by std::visit from the type the entry holds. A
    // further handler type needs its overload here. The references last long enough because the
    // visitor is used up within this call.
    struct Runner {
        const Subcommand& subcommand;
        const ArgumentList& arguments;

        CommandOutcome operator()(NoArgumentHandler handler) const { return handler(); }
        CommandOutcome operator()(ArgumentListHandler handler) const { return handler(arguments); }
        CommandOutcome operator()(OnePathHandler handler) const {
            // The usage tail goes along for the error text; on failure the handler is not called
            // at all.
            auto file = expect_one_argument(arguments, subcommand.usage_tail);
            if (!file) return command_error(file.error());
            return handler(*file);
        }
        CommandOutcome operator()(TwoPathHandler handler) const {
            auto files = expect_two_arguments(arguments, subcommand.usage_tail);
            if (!files) return command_error(files.error());
            return handler(files->first, files->second);
        }
        CommandOutcome operator()(TextHandler handler) const {
            // The count is tested first, so arguments[0] is read only when it exists. No argument,
            // two arguments or one that is not UTF-8 all give the same usage text.
            if (arguments.size() != 1 || !is_valid_utf8(arguments[0])) return command_error(latex_wp_usage());
            return handler(arguments[0]);
        }
    };
    return std::visit(Runner{subcommand, arguments}, subcommand.handler);
}

}  // namespace vt
