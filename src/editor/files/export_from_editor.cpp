#include "editor/files/export_from_editor.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <system_error>

#include "base/text_display.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "export/latex/export_assets.hpp"
#include "export/latex/export_caveats.hpp"
#include "export/process/typeset_pdf.hpp"

namespace vt {

namespace {

// Whether writing `target` could replace the native file: the same path, or
// an existing target that resolves to the same file (or where neither path
// resolves).
bool would_overwrite(const std::filesystem::path& native, const std::filesystem::path& target) {
    if (native == target) return true;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(target, error))) return false;
    std::error_code native_error;
    std::error_code target_error;
    const auto native_canonical = std::filesystem::canonical(native, native_error);
    const auto target_canonical = std::filesystem::canonical(target, target_error);
    if (native_error && target_error) return true;
    if (native_error || target_error) return false;
    return native_canonical == target_canonical;
}

}  // namespace

std::expected<std::string, std::string> export_from_editor(const EditorState& state, bool latex, bool pdf) {
    const Document document = document_snapshot(state);
    std::filesystem::path native = state.file_path.value_or(std::filesystem::path());
    if (!state.file_path) {
        std::error_code error;
        native = std::filesystem::current_path(error) / "UNTITLED.WP";
        if (error) native = "UNTITLED.WP";
    }
    std::vector<std::string> written;
    if (latex) {
        const std::filesystem::path target = std::filesystem::path(native).replace_extension("tex");
        if (would_overwrite(native, target)) return std::unexpected(std::string(kLatexOverwriteRefusal));
        if (auto done = export_assets(document, target); !done) return std::unexpected(done.error().message);
        written.push_back(display_safe(target.string()));
    }
    if (pdf) {
        const std::filesystem::path target = std::filesystem::path(native).replace_extension("pdf");
        if (would_overwrite(native, target)) return std::unexpected(std::string(kPdfOverwriteRefusal));
        const CancelFlag never;
        if (auto done = typeset_pdf(document, target, never); !done) return std::unexpected(done.error().message());
        written.push_back(display_safe(target.string()));
    }
    std::string caveats;
    if (const std::size_t count = export_caveats(document).size(); count > 0) {
        caveats = fmt::format("; {} export caveats (see LaTeX comments / compatibility.md)", count);
    }
    return fmt::format("Wrote {}{}", fmt::join(written, " and "), caveats);
}

}  // namespace vt
