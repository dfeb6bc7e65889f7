/*
 * Prepares and runs lualatex once on a tiny source so that its font cache is filled before real
 * typesetting. A marker file inside the cache folder records success; font_cache_needs_filling
 * looks only for that file, so removing the folder also makes the step due again. The command
 * built here points lualatex at the cache chosen by the caller.
 */
#include "export/process/font_cache_step.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/unique_fd.hpp"
#include "document/files/atomic_write.hpp"
#include "export/latex/fallback_faces.hpp"
#include "export/process/run_with_limit.hpp"
#include "export/process/tex_font_cache.hpp"

namespace vt {

std::filesystem::path tex_cache_for(const std::filesystem::path& work) {
    return shared_tex_cache().value_or(work / "tex-cache");
}

bool font_cache_needs_filling(const std::filesystem::path& cache) {
    struct stat info {};
    // Any failure of stat, not just a missing file, counts as unfilled; the cost is one more
    // filling run.
    return ::stat((cache / kFilledMarker).c_str(), &info) != 0;
}

bool font_cache_needs_filling() {
    auto cache = shared_tex_cache();
    return !cache || font_cache_needs_filling(*cache);
}

ChildCommand lualatex_command(const std::filesystem::path& work, const std::filesystem::path& source,
                              const std::filesystem::path& cache) {
    // Nonstop mode with halt-on-error makes a TeX error end the run instead of prompting for
    // input.
    ChildCommand command("lualatex");
    command.arg("--no-shell-escape")
        .arg("--interaction=nonstopmode")
        .arg("--halt-on-error")
        .arg("--output-directory")
        .arg(work.native())
        .arg(source.native())
        .env("TEXMFVAR", cache.native())
        .env("TEXMFCACHE", cache.native())
        .current_dir(work);
    return command;
}

IoResult<void> fill_font_cache(const std::filesystem::path& work, const std::filesystem::path& cache,
                               const ToolLimits& limits, const CancelFlag& cancel) {
    const std::filesystem::path source = work / "font-cache.tex";
    std::string text = "\\documentclass{article}\n\\usepackage{fontspec}\n";
    // Every installed face, so that no later run loads one afresh.
    text += latex_face_preamble(every_installed_face(installed_fallback_faces()));
    text += "\\begin{document}\nx\n\\end{document}\n";
    // The source must be on disk before lualatex starts, as the command passes only its path.
    if (auto written = write_atomically(source, Bytes(text.begin(), text.end())); !written) {
        return std::unexpected(written.error());
    }
    // Loading a large face writes nothing for a long time: the step's one
    // limit is both its silence and its total.
    auto run = run_while_active(lualatex_command(work, source, cache),
                                ActivityLimits{limits.font_cache, limits.font_cache, std::nullopt}, cancel);
    if (!run) return std::unexpected(run.error());
    // A failing lualatex leaves no marker yet still returns success here, so the caller goes on to
    // typeset and a later check asks for filling again.
    if (run->status.success()) {
        const UniqueFd marker(::open((cache / kFilledMarker).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    }
    return {};
}

}  // namespace vt
