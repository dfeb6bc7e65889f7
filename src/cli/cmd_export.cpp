#include "cli/cmd_export.hpp"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "base/regular_file.hpp"
#include "base/stream_text.hpp"
#include "base/would_replace.hpp"
#include "cli/load_input_document.hpp"
#include "cli/markdown_note.hpp"
#include "cli/path_text.hpp"
#include "export/latex/export_assets.hpp"
#include "export/latex/export_caveats.hpp"
#include "export/open/markdown_path.hpp"
#include "export/process/font_cache_step.hpp"
#include "export/process/output_place.hpp"
#include "export/process/typeset_pdf.hpp"
#include "terminal/port/signal_watch.hpp"

namespace vt {

namespace {

constexpr std::string_view kReplacesInputMessage = "export output must not replace the native input document";

// The output names the input when the two are spelled with the same
// components, or when the output exists and both resolve to one file.
constexpr ReplaceRule kOutputNamesInput{PathSpelling::Components, BothUnresolved::Distinct};

}  // namespace

std::string_view export_format_subcommand(ExportFormat format) {
    switch (format) {
        case ExportFormat::Latex: return "export-latex";
        case ExportFormat::Pdf: return "export-pdf";
    }
    return "export";
}

namespace {

// Typesets with a cancel flag that an interrupt (Ctrl-C), a hang-up or a
// termination sets: lualatex, which runs in a process group of its own and
// so does not see the terminal's signal, is ended at once, its work folder
// removed, and the program then ends by the signal as it would have.
std::expected<void, EngineError> typeset_until_interrupted(const Document& document,
                                                           const std::filesystem::path& output) {
    SignalWatch signals;
    CancelFlag cancel;
    std::atomic<bool> finished{false};
    std::optional<int> caught;
    std::thread watcher([&] {
        while (!finished.load()) {
            if (auto signal = signals.pending()) {
                caught = signal;
                cancel.cancel();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    auto typeset = typeset_pdf(document, output, cancel);
    finished.store(true);
    watcher.join();
    if (caught) {
        std::fflush(nullptr);
        std::signal(*caught, SIG_DFL);
        std::raise(*caught);
        std::_Exit(128 + *caught);
    }
    return typeset;
}

}  // namespace

CommandOutcome cmd_export(const std::filesystem::path& input, const std::filesystem::path& output,
                          ExportFormat format) {
    if (would_replace(input, output, kOutputNamesInput)) return command_error(std::string(kReplacesInputMessage));
    // A folder, FIFO or device is refused before the document is loaded or
    // typeset: the typesetter alone can take many seconds. So is a PDF
    // output that could never be written (no file name, no such folder).
    auto place = format == ExportFormat::Pdf ? check_output_place(output) : check_replaceable(output);
    if (!place) return command_error(place.error().message);
    auto loaded = load_input_document(input);
    if (!loaded) return command_error(loaded.error());
    const Document& document = loaded->document;
    for (const std::string& caveat : export_caveats(document)) {
        put_text(stderr, fmt::format("export warning: {}\n", caveat));
    }
    std::fflush(stderr);
    if (format == ExportFormat::Pdf) {
        if (font_cache_needs_filling()) {
            put_text(stderr, fmt::format("{}\n", kBuildingFontCacheMessage));
            std::fflush(stderr);
        }
        if (auto typeset = typeset_until_interrupted(document, output); !typeset)
            return command_error(fmt_engine_error(typeset.error()));
    } else if (auto written = export_assets(document, output); !written) {
        return command_error(written.error().message);
    }
    if (is_markdown_path(input)) print_markdown_loss_note();
    put_text(stdout, fmt::format("wrote {}\n", path_text(output)));
    return {};
}

}  // namespace vt
