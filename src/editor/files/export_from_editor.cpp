/*
 * Carries an export from choosing its paths to showing its outcome. `export_targets` names the
 * files or refuses, `existing_targets` reports what is already there, and `start_export` writes
 * the LaTeX at once and hands the PDF to a background job. That job lives in `state.pdf_export`;
 * while it runs, keys go through `pdf_export_takes_key`, and `take_pdf_export_result` picks up its
 * outcome. Results reach the user through `state.status`. `start_export` repeats neither path
 * check, so both belong before it.
 */
#include "editor/files/export_from_editor.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <system_error>

#include "base/text_display.hpp"
#include "base/would_replace.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "export/latex/export_assets.hpp"
#include "export/latex/export_caveats.hpp"
#include "export/process/font_cache_step.hpp"

namespace vt {

namespace {

// Writing a target could replace the native file when the paths are equal,
// or when the target exists and both resolve to one file, or neither does.
constexpr ReplaceRule kTargetReplacesNative{PathSpelling::PathEquality, BothUnresolved::Replaces};

}  // namespace

// Only paths are worked out here and nothing is written, so a refusal of either target stops the
// whole export before any file changes.
std::expected<ExportTargets, std::string> export_targets(const EditorState& state, bool latex, bool pdf) {
    std::filesystem::path native = state.file_path.value_or(std::filesystem::path());
    if (!state.file_path) {
        // The error-code form does not throw when the current folder cannot be determined; the
        // bare file name is used then.
        std::error_code error;
        native = std::filesystem::current_path(error) / "UNTITLED.WP";
        if (error) native = "UNTITLED.WP";
    }
    ExportTargets targets;
    if (latex) {
        // Only the last extension is swapped: REPORT.WP gives REPORT.tex. A document that is
        // itself named REPORT.tex gives its own path and is refused.
        targets.latex = std::filesystem::path(native).replace_extension("tex");
        if (would_replace(native, *targets.latex, kTargetReplacesNative))
            return std::unexpected(std::string(kLatexOverwriteRefusal));
    }
    if (pdf) {
        targets.pdf = std::filesystem::path(native).replace_extension("pdf");
        if (would_replace(native, *targets.pdf, kTargetReplacesNative))
            return std::unexpected(std::string(kPdfOverwriteRefusal));
    }
    return targets;
}

std::vector<std::filesystem::path> existing_targets(const ExportTargets& targets) {
    std::vector<std::filesystem::path> existing;
    for (const auto& target : {targets.latex, targets.pdf}) {
        std::error_code error;
        // The link itself is examined, not what it leads to, so a symbolic link whose target is
        // gone still counts as something already there.
        if (target && std::filesystem::exists(std::filesystem::symlink_status(*target, error))) {
            existing.push_back(*target);
        }
    }
    return existing;
}

void start_export(EditorState& state, const ExportTargets& targets) {
    // The LaTeX, the caveat count and the PDF all come from this one document. It is moved into
    // the PDF job at the end, so whatever reads it must come before that.
    Document document = document_snapshot(state);
    std::vector<std::string> written;
    if (targets.latex) {
        // A LaTeX failure ends the export here, and no PDF job is started.
        if (auto done = export_assets(document, *targets.latex); !done) {
            state.status = fmt::format("Export failed: {}", done.error().message);
            return;
        }
        written.push_back(display_safe(targets.latex->string()));
    }
    std::string caveats;
    if (const std::size_t count = export_caveats(document).size(); count > 0) {
        // The LaTeX text lists them in its comments; a PDF alone has them
        // only in the Print menu.
        caveats = targets.latex
                      ? fmt::format("; {} export caveats (see LaTeX comments / compatibility.md)", count)
                      : fmt::format("; {} export warnings (listed in the Print menu)", count);
    }
    if (!targets.pdf) {
        state.status = fmt::format("Wrote {}{}", fmt::join(written, " and "), caveats);
        return;
    }
    written.push_back(display_safe(targets.pdf->string()));
    // The success text is composed before typesetting and handed to the job, for example "Wrote
    // A.tex and A.pdf; 3 export caveats (see LaTeX comments / compatibility.md)". Until then the
    // status shows the running message instead.
    std::string done_text = fmt::format("Wrote {}{}", fmt::join(written, " and "), caveats);
    if (auto started = start_pdf_export(state.pdf_export, std::move(document), *targets.pdf, std::move(done_text));
        !started) {
        state.status = fmt::format("Export failed: {}", started.error());
        return;
    }
    // `fmt::runtime` puts off the format check until this line runs, so a placeholder in that text
    // that does not match the one argument would throw here.
    state.status = fmt::format(fmt::runtime(kPdfExportRunning), display_safe(targets.pdf->string()));
    // A first export fills the font cache before it typesets: that can take
    // minutes, and the user is told why.
    if (font_cache_needs_filling()) state.status = fmt::format("{}\u2026 Esc cancels", kBuildingFontCacheMessage);
}

bool take_pdf_export_result(EditorState& state) {
    auto done = poll_pdf_export(state.pdf_export);
    // Without an outcome the status is left as it is, so this can be called repeatedly.
    if (!done) return false;
    state.status = std::move(*done);
    return true;
}

bool pdf_export_takes_key(EditorState& state, const KeyEvent& key) {
    if (!pdf_export_running(state.pdf_export)) return false;
    const bool cancel_key = key.code == KeyCode::Esc || (key.code == KeyCode::F && key.function_key == 1);
    // Key releases are taken but do not cancel, so letting go of an Esc pressed before the job
    // began does not stop it.
    if (cancel_key && key.kind != KeyEventKind::Release) {
        // A job that has just finished reports what it did.
        if (auto done = poll_pdf_export(state.pdf_export)) {
            state.status = std::move(*done);
            return true;
        }
        cancel_pdf_export(state.pdf_export);
        state.status = kPdfExportCancelled;
    }
    return true;
}

}  // namespace vt
