// The cost of the fallback faces in a PDF export: one whole export of a
// document, as export-pdf makes it (the LaTeX export, lualatex in a private
// work folder with the shared font cache), with the faces the export
// chooses for the document's characters or with a list of faces given here.
// Timed from outside as a whole process (wall time and peak memory of the
// largest process, lualatex), two lists paired run by run, for instance
// with /usr/bin/time -v:
//   - a Latin document (HEISE.wp of the corpus) against --faces=none, the
//     same export without fallback lines;
//   - the demo document (create-demo: Greek, Japanese) against
//     --faces="DejaVu Serif,Noto Serif CJK JP", the faces its characters
//     need, named by hand;
//   - --faces=every, every installed fallback face, shows what naming them
//     all costs.
// Not a test: it judges nothing.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/regular_file.hpp"
#include "document/files/atomic_write.hpp"
#include "export/latex/export_assets.hpp"
#include "export/latex/fallback_faces.hpp"
#include "export/open/open_document.hpp"
#include "export/process/font_cache_step.hpp"
#include "export/process/run_with_limit.hpp"
#include "export/process/typeset_pdf.hpp"
#include "export/process/work_folder.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHelp = R"(usage: bench_pdf_faces INPUT OUTPUT.pdf [--faces=LIST]

Exports INPUT to OUTPUT.pdf as export-pdf does. LIST names the fallback
faces: "document" (the default: those the export chooses for the
document's characters), "none", "every" (every installed one), or family
names separated by commas, tried in that order.
)";

constexpr std::chrono::milliseconds kLimit{600000};

int fail(const std::string& text) {
    std::fprintf(stderr, "bench_pdf_faces: %s\n", text.c_str());
    return 1;
}

vt::FaceChain chain_of(std::string_view list) {
    if (list == "every") return vt::every_installed_face(vt::installed_fallback_faces());
    // The body may set emoji in "\wpemoji": it stays defined, as the text's
    // own faces.
    vt::FaceChain chain;
    chain.emoji_text = true;
    if (list == "none") return chain;
    // The names stay in the argument, which outlives the chain.
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        chain.fallbacks.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return chain;
}

// The export's LaTeX with its face lines (those between the page geometry
// and the paragraph settings) replaced by those of the chain.
bool replace_faces(std::string& tex, const vt::FaceChain& chain) {
    const std::size_t geometry = tex.find("]{geometry}\n");
    const std::size_t settings = tex.find("\\setlength{\\parindent}");
    if (geometry == std::string::npos || settings == std::string::npos || settings < geometry) return false;
    const std::size_t start = geometry + 12;
    tex.replace(start, settings - start, vt::latex_face_preamble(chain));
    return true;
}

int export_with(const vt::Document& document, const fs::path& output, const vt::FaceChain& chain) {
    std::string pattern = (vt::system_temporary_folder() / "vt-bench-faces-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return fail("cannot make a work folder");
    const fs::path work = pattern;
    const auto cleanup = [&] { (void)vt::remove_folder_tree(work); };
    const fs::path source = work / "document.tex";
    if (auto written = vt::export_assets(document, source, vt::LatexRoad::Pdf); !written) {
        cleanup();
        return fail(written.error().message);
    }
    auto bytes = vt::read_regular_file(source, 1u << 30);
    if (!bytes) {
        cleanup();
        return fail(bytes.error().message);
    }
    std::string tex(bytes->begin(), bytes->end());
    if (!replace_faces(tex, chain)) {
        cleanup();
        return fail("no face lines in the export");
    }
    if (auto written = vt::write_atomically(source, vt::Bytes(tex.begin(), tex.end())); !written) {
        cleanup();
        return fail(written.error().message);
    }
    auto run =
        vt::run_with_limit(vt::lualatex_command(work, source, vt::tex_cache_for(work)), kLimit, vt::CancelFlag());
    if (!run || !run->status.success()) {
        // The folder stays, with the log.
        return fail("lualatex failed; its files are in " + work.string());
    }
    auto pdf = vt::read_regular_file(work / "document.pdf", 1u << 30);
    if (!pdf) {
        cleanup();
        return fail(pdf.error().message);
    }
    if (auto written = vt::write_atomically(output, *pdf); !written) {
        cleanup();
        return fail(written.error().message);
    }
    cleanup();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view faces = "document";
    std::vector<std::string_view> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg.starts_with("--faces=")) {
            faces = arg.substr(8);
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    auto loaded = vt::open_document(fs::path(paths[0]));
    if (!loaded) return fail(loaded.error().message());
    if (faces == "document") {
        auto result = vt::export_pdf(loaded->document, fs::path(paths[1]));
        return result ? 0 : fail(result.error().message());
    }
    return export_with(loaded->document, fs::path(paths[1]), chain_of(faces));
}
