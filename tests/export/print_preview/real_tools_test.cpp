// The real lualatex, pdfinfo and pdftoppm: documents that once typeset to
// nothing or stopped lualatex give PDFs, and preview pages render. A
// missing program fails these tests. Set VT_PREVIEW_PNG to a path to keep
// the rendered page for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "export/latex/latex_fixtures.hpp"
#include "export/print_preview/generate_preview.hpp"
#include "export/print_preview/pdfinfo_output.hpp"
#include "export/print_preview/preview_scale.hpp"
#include "export/print_preview/render_preview_page.hpp"
#include "export/process/run_with_limit.hpp"
#include "export/process/typeset_pdf.hpp"
#include "support/busy_machine.hpp"
#include "support/lualatex_lock.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;
namespace fk = format_kind;

// The real programs beside other work: the limits are not what is tested.
const ToolLimits kBusyMachine{test::kBusyMachineLimit, test::kBusyMachineLimit, test::kBusyMachineLimit};

std::optional<std::uint32_t> pdf_pages(const std::string& pdf) {
    auto info = run_with_limit(ChildCommand("pdfinfo").arg(pdf).env("LC_ALL", "C"), kBusyMachine.pdfinfo, CancelFlag());
    EXPECT_TRUE(info.has_value()) << "pdfinfo: " << (info ? "" : info.error().message);
    if (!info) return std::nullopt;
    return parse_page_count(std::string(info->stdout_tail.begin(), info->stdout_tail.end()));
}

// Bodies that typeset to no page (an empty document, codes only) get one
// empty page on the PDF road.
TEST(RealLualatex, BodiesWithoutPagesGetOnePage) {
    const test::LualatexLock one_at_a_time;
    test::TempDir out;
    struct Case {
        std::string name;
        Document document;
    };
    const std::vector<Case> cases = {
        {"empty", Document{}},
        {"codes", test::DocBuilder()
                      .header(SubdocumentKind::HeaderA, 1, test::DocBuilder().text("Header").build())
                      .format(test::font_code("Times New Roman", 600))
                      .hard_page()
                      .element(code_kind("Comment", Bytes{0xD4, 0x00}))
                      .build()},
    };
    std::vector<std::future<std::expected<void, EngineError>>> runs;
    for (const Case& c : cases) {
        runs.push_back(std::async(std::launch::async, [&, path = out.file(c.name + ".pdf")] {
            return typeset_pdf(c.document, path, CancelFlag(), kBusyMachine);
        }));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto result = runs[i].get();
        ASSERT_TRUE(result.has_value()) << cases[i].name << ": " << result.error().message();
        const std::string pdf = out.file(cases[i].name + ".pdf");
        const Bytes bytes = test::read_file(pdf);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-") << cases[i].name;
        EXPECT_EQ(pdf_pages(pdf), 1u) << cases[i].name;
    }
}

TEST(RealPoppler, APreviewPageRenders) {
    const test::LualatexLock one_at_a_time;
    test::TempDir temporary;
    test::ScopedEnv tmpdir("TMPDIR", temporary.path());
    // The constructs that once stopped lualatex, then a second page.
    test::DocBuilder builder;
    builder.on(9).text("Print preview").off(9).hard_return();
    builder.text("The quadratic formula ").equation("x = {-b +- SQRT {b^2 - 4ac}} OVER {2a}").hard_return();
    const Document constructs = test::typesetting_fixture();
    for (const FormatCode& code : constructs.initial_codes) builder.initial(code.kind);
    for (const Element& element : constructs.elements) builder.element(element.kind);
    const Document document = builder.hard_page().text("The last page.").build();
    auto snapshot = generate_preview(document, CancelFlag(), kBusyMachine);
    ASSERT_TRUE(snapshot.has_value()) << snapshot.error();
    EXPECT_GE((*snapshot)->page_count, 2u);

    auto page = render_preview_page(*snapshot, 1, 600, 800, CancelFlag(), kBusyMachine);
    ASSERT_TRUE(page.has_value()) << page.error();
    // A Letter page fitted into 600 × 800 pixels.
    const PreviewPixels expected = preview_target_size(612, 792, 600, 800);
    EXPECT_EQ(page->width, expected.width);
    EXPECT_EQ(page->height, expected.height);
    ASSERT_EQ(page->rgb.size(), std::size_t{page->width} * page->height * 3);
    std::size_t dark = 0;
    for (std::uint8_t value : page->rgb) dark += value < 128;
    EXPECT_GT(dark, 100u) << "the page shows no text";
    EXPECT_LT(dark, page->rgb.size() / 4) << "the page is mostly dark";
    EXPECT_EQ(Bytes(page->png.begin(), page->png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    if (const char* keep = std::getenv("VT_PREVIEW_PNG")) test::write_file(keep, page->png);

    auto second = render_preview_page(*snapshot, (*snapshot)->page_count, 300, 300, CancelFlag(), kBusyMachine);
    ASSERT_TRUE(second.has_value()) << second.error();
    EXPECT_EQ(second->height, 300u);
    snapshot->reset();
    EXPECT_TRUE(fs::is_empty(temporary.path()));
}

}  // namespace
}  // namespace vt
