// Where the real lualatex puts what the export writes, read back from the
// PDF: the words' boxes (pdftotext -bbox) for the page layouts that once
// printed wrong, the faces the PDF embeds (pdffonts) and the characters the
// log says are missing.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "export/latex/export_assets.hpp"
#include "export/latex/export_latex.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "support/lualatex_lock.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
        ::pclose(pipe);
    }
    return out;
}

struct Word {
    std::string text;
    double x_min, y_min, x_max, y_max;
};

// The words of a page of the PDF with their boxes, in points from the
// page's top left corner.
std::vector<Word> words_of(const std::string& pdf, int page = 1) {
    const std::string html = output_of(fmt::format("pdftotext -f {0} -l {0} -bbox '{1}' -", page, pdf));
    // Lines of the form <word xMin="…" yMin="…" xMax="…" yMax="…">text</word>.
    const auto number = [](const std::string& line, const std::string& name) {
        const std::size_t at = line.find(name + "=\"");
        return at == std::string::npos ? -1.0 : std::stod(line.substr(at + name.size() + 2));
    };
    std::vector<Word> words;
    std::istringstream lines(html);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find("<word ");
        if (open == std::string::npos) continue;
        const std::size_t text = line.find('>', open) + 1;
        const std::size_t close = line.find("</word>", text);
        if (text == 0 || close == std::string::npos) continue;
        words.push_back({line.substr(text, close - text), number(line, "xMin"), number(line, "yMin"),
                         number(line, "xMax"), number(line, "yMax")});
    }
    return words;
}

const Word* find_word(const std::vector<Word>& words, const std::string& text) {
    for (const Word& word : words) {
        if (word.text == text) return &word;
    }
    return nullptr;
}

struct Typeset {
    std::string name;
    Document document;
    // LaTeX put at the end of the export's text.
    std::string appended = {};
};

// Writes to the log, on lines of their own, the files of every font that
// lualatex loaded.
constexpr std::string_view kLoadedFontsProbe =
    "\\directlua{for id, f in font.each() do texio.write_nl('log', 'loaded font: ' .. tostring(f.filename or "
    "f.name)) end}\n";

// Exports each document into a folder of its own (name/document.tex) and
// typesets them side by side with lualatex, as the PDF export runs it.
void typeset(const test::TempDir& dir, const std::vector<Typeset>& documents) {
    test::require_programs({"lualatex", "pdftotext", "pdffonts"});
    std::vector<std::future<int>> runs;
    for (const auto& [name, document, appended] : documents) {
        const std::string folder = dir.file(name);
        std::filesystem::create_directory(folder);
        auto written = export_assets(document, folder + "/document.tex", LatexRoad::Pdf);
        ASSERT_TRUE(written.has_value()) << name << ": " << written.error().message;
        if (!appended.empty()) {
            const Bytes bytes = test::read_file(folder + "/document.tex");
            std::string tex(bytes.begin(), bytes.end());
            tex.insert(tex.rfind("\\end{document}"), appended);
            test::write_file(folder + "/document.tex", Bytes(tex.begin(), tex.end()));
        }
        const std::string command = "cd '" + folder +
                                    "' && lualatex -interaction=nonstopmode -halt-on-error document.tex "
                                    ">/dev/null 2>&1 </dev/null";
        runs.push_back(std::async(std::launch::async, [command] { return std::system(command.c_str()); }));
    }
    for (std::size_t i = 0; i < documents.size(); ++i) {
        EXPECT_EQ(runs[i].get(), 0) << documents[i].name << ":\n"
                                    << output_of("tail -c 3000 '" + dir.file(documents[i].name + "/document.log") +
                                                 "'");
    }
}

std::string log_of(const test::TempDir& dir, const std::string& name) {
    const Bytes bytes = test::read_file(dir.file(name + "/document.log"));
    return std::string(bytes.begin(), bytes.end());
}
std::string pdf_of(const test::TempDir& dir, const std::string& name) { return dir.file(name + "/document.pdf"); }

// The page's text block: one inch margins on letter paper, in points.
constexpr double kLeftMargin = 72;
constexpr double kRightMargin = 612 - 72;
constexpr double kTolerance = 1.0;
// The distance of single spaced lines of the 12 pt text.
constexpr double kBaseline = 14.5;

// Where the line of a word ends.
double line_end(const std::vector<Word>& words, const Word& on_line) {
    double end = 0;
    for (const Word& word : words) {
        if (std::abs(word.y_min - on_line.y_min) < 0.1) end = std::max(end, word.x_max);
    }
    return end;
}

// The tops of the page's lines, from the top.
std::vector<double> line_tops(const std::vector<Word>& words) {
    std::vector<double> tops;
    for (const Word& word : words) {
        if (std::none_of(tops.begin(), tops.end(), [&](double y) { return std::abs(y - word.y_min) < 0.1; })) {
            tops.push_back(word.y_min);
        }
    }
    std::sort(tops.begin(), tops.end());
    return tops;
}

TEST(RealLualatex, PageLayoutsStandWhereTheDocumentPutsThem) {
    const test::LualatexLock one_at_a_time;
    test::TempDir dir;
    typeset(dir, {{"tab", test::layout_case(test::LayoutCase::Tab)},
                  {"no_tab", test::layout_case(test::LayoutCase::NoTab)},
                  {"header", test::layout_case(test::LayoutCase::Header)},
                  {"justify", test::layout_case(test::LayoutCase::Justify)},
                  {"tab_runs", test::layout_case(test::LayoutCase::TabRuns)},
                  {"closing", test::layout_case(test::LayoutCase::ClosingCodes)},
                  {"cells", test::decode_corpus("reiskosten.wpd")}});
    if (HasFailure()) return;

    // The tab paragraph's first word: at the height it has without the
    // tab, half an inch to the right.
    const auto tab = words_of(pdf_of(dir, "tab"));
    const auto no_tab = words_of(pdf_of(dir, "no_tab"));
    const Word* tabbed = find_word(tab, "Indented");
    const Word* plain = find_word(no_tab, "Indented");
    ASSERT_TRUE(tabbed && plain);
    EXPECT_NEAR(tabbed->y_min, plain->y_min, 0.1);
    EXPECT_NEAR(tabbed->x_min, plain->x_min + 36, 0.1);
    EXPECT_NEAR(plain->x_min, kLeftMargin, kTolerance);

    // The running header: one line, the title centred, the number ending
    // at the right margin.
    const auto header = words_of(pdf_of(dir, "header"));
    const Word* running = find_word(header, "Running");
    const Word* title = find_word(header, "title");
    const Word* page = find_word(header, "Page");
    const Word* five = find_word(header, "5");
    ASSERT_TRUE(running && title && page && five);
    EXPECT_NEAR(running->y_min, page->y_min, 0.1);
    EXPECT_NEAR((running->x_min + title->x_max) / 2, (kLeftMargin + kRightMargin) / 2, kTolerance);
    EXPECT_NEAR(five->x_max, kRightMargin, kTolerance);

    // The title whose paragraph ends with full justification stays centred.
    const auto justify = words_of(pdf_of(dir, "justify"));
    const Word* first = find_word(justify, "A");
    const Word* last = find_word(justify, "title");
    ASSERT_TRUE(first && last);
    EXPECT_NEAR((first->x_min + last->x_max) / 2, (kLeftMargin + kRightMargin) / 2, kTolerance);
    // The text after it is justified: its first line ends at the margin.
    const Word* these = find_word(justify, "These");
    ASSERT_TRUE(these);
    EXPECT_NEAR(line_end(justify, *these), kRightMargin, kTolerance);

    // A WP 6.x table's rows: a date that ends just before a tab stop still
    // stands a word space from the next cell's number.
    const auto cells = words_of(pdf_of(dir, "cells"), 2);
    std::size_t dates = 0;
    for (const Word& year : cells) {
        if (year.text != "2003") continue;
        ++dates;
        const Word* next = nullptr;
        for (const Word& word : cells) {
            if (std::abs(word.y_min - year.y_min) < 0.1 && word.x_min > year.x_min &&
                (next == nullptr || word.x_min < next->x_min)) {
                next = &word;
            }
        }
        ASSERT_TRUE(next) << "nothing after a date";
        EXPECT_GE(next->x_min - year.x_max, 3.0) << "2003 and " << next->text;
    }
    EXPECT_EQ(dates, 6u);

    // Every tab of a run reaches its own stop (every half inch); a tab
    // after text that ends just before a stop goes to the next one, a word
    // space at least from the text.
    const auto runs = words_of(pdf_of(dir, "tab_runs"));
    for (const auto& [word, inches] :
         {std::pair{"y", 2.0}, std::pair{"1", 5.0}, std::pair{"b", 0.5}, std::pair{"c", 1.0}, std::pair{"d", 2.0},
          std::pair{"3", 2.5}, std::pair{"4", 2.5}}) {
        const Word* found = find_word(runs, word);
        ASSERT_TRUE(found) << word;
        EXPECT_NEAR(found->x_min, kLeftMargin + inches * 72, kTolerance) << word;
    }
    for (const Word& review : runs) {
        if (review.text != "Review") continue;
        for (const Word& number : runs) {
            if (std::abs(number.y_min - review.y_min) < 0.1 && number.x_min > review.x_min) {
                EXPECT_GE(number.x_min - review.x_max, 3.0) << number.text;
            }
        }
    }

    // Codes at the end of a paragraph take effect from the next one: the
    // caption stays centred on one line, no blank line follows it, and
    // the text after it is justified within the new margins.
    const auto closing = words_of(pdf_of(dir, "closing"));
    const Word* caption_first = find_word(closing, "A");
    const Word* caption_last = find_word(closing, "caption");
    const Word* next = find_word(closing, "These");
    ASSERT_TRUE(caption_first && caption_last && next);
    EXPECT_NEAR(caption_first->y_min, caption_last->y_min, 0.1);
    EXPECT_NEAR((caption_first->x_min + caption_last->x_max) / 2, (kLeftMargin + kRightMargin) / 2, kTolerance);
    EXPECT_NEAR(next->y_min - caption_first->y_min, kBaseline, kTolerance);
    EXPECT_NEAR(next->x_min, kLeftMargin + 36, kTolerance);
    EXPECT_NEAR(line_end(closing, *next), kRightMargin - 36, kTolerance);
    // Line spacing met at a paragraph's end: that paragraph single, the
    // next one double.
    const std::vector<double> lines = line_tops(closing);
    for (const auto& [word, spacing] : {std::pair{"Single", 1.0}, std::pair{"Double", 2.0}}) {
        const Word* opening = find_word(closing, word);
        ASSERT_TRUE(opening) << word;
        const auto at =
            std::find_if(lines.begin(), lines.end(), [&](double y) { return std::abs(y - opening->y_min) < 0.1; });
        ASSERT_TRUE(at != lines.end() && at + 1 != lines.end()) << word;
        EXPECT_NEAR(*(at + 1) - *at, spacing * kBaseline, kTolerance) << word;
    }

    for (const char* name : {"tab", "header", "justify", "tab_runs", "closing"}) {
        EXPECT_EQ(log_of(dir, name).find("Overfull \\hbox"), std::string::npos) << name << "\n" << log_of(dir, name);
    }
}

// The part of a box of the page (points from the top left corner) that
// prints dark: its rows, each the share of its pixels that are dark
// (pdftoppm at 144 dpi, grey).
std::vector<double> dark_rows(const std::string& pdf, double x0, double y0, double x1, double y1) {
    constexpr double kScale = 2;  // pixels a point
    const std::string out = pdf + ".box";
    output_of(fmt::format("pdftoppm -gray -r 144 -singlefile -x {} -y {} -W {} -H {} '{}' '{}'",
                          static_cast<int>(x0 * kScale), static_cast<int>(y0 * kScale),
                          static_cast<int>((x1 - x0) * kScale), static_cast<int>((y1 - y0) * kScale), pdf, out));
    const Bytes bytes = test::read_file(out + ".pgm");
    // P5, width, height, 255, one white-space byte, then the pixels.
    std::istringstream header(std::string(bytes.begin(), bytes.end()).substr(0, 64));
    std::string magic;
    std::size_t width = 0, height = 0, maxval = 0;
    header >> magic >> width >> height >> maxval;
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    std::vector<double> rows;
    if (magic != "P5" || width == 0 || bytes.size() < start + width * height) return rows;
    for (std::size_t y = 0; y < height; ++y) {
        std::size_t dark = 0;
        for (std::size_t x = 0; x < width; ++x) dark += bytes[start + y * width + x] < 128 ? 1u : 0u;
        rows.push_back(static_cast<double>(dark) / static_cast<double>(width));
    }
    return rows;
}

// The word of a text on the line of another word.
const Word* on_line_of(const std::vector<Word>& words, const std::string& text, const Word& other) {
    for (const Word& word : words) {
        if (word.text == text && std::abs(word.y_max - other.y_max) < 1.5) return &word;
    }
    return nullptr;
}

TEST(RealLualatex, ColumnsStandWhereTheScreenPutsThem) {
    const test::LualatexLock one_at_a_time;
    test::TempDir dir;
    typeset(dir, {{"margin", test::layout_case(test::LayoutCase::TabsAtMargin)},
                  {"underlined", test::layout_case(test::LayoutCase::UnderlinedTabs)},
                  {"stops", test::layout_case(test::LayoutCase::StopsAfterMargins)},
                  {"centre", test::layout_case(test::LayoutCase::CentreAndLeaders)},
                  {"long", test::layout_case(test::LayoutCase::LongWords)},
                  {"faces", test::layout_case(test::LayoutCase::TypewriterFaces)}});
    if (HasFailure()) return;
    constexpr double kInch = 72;
    // Where the screen puts them, within 0.02 in.
    constexpr double kScreen = 0.02 * kInch;

    // A number whose run of tabs reaches the right margin stands on its
    // title's line, flush right at the margin; so does one too wide for the
    // room between its stop and the margin.
    const auto margin = words_of(pdf_of(dir, "margin"));
    for (const auto& [title, number] :
         {std::pair{"SUMMARY", "v"}, std::pair{"Acknowledgements", "ii"}, std::pair{"Tables", "512"}}) {
        const Word* before = find_word(margin, title);
        ASSERT_TRUE(before) << title;
        const Word* after = on_line_of(margin, number, *before);
        ASSERT_TRUE(after) << number << " is not on the line of " << title;
        EXPECT_NEAR(after->x_max, kRightMargin, kTolerance) << number;
    }

    // Underlined tabs go to their stops, the line drawn under the gap.
    const auto underlined = words_of(pdf_of(dir, "underlined"));
    const Word* signature = find_word(underlined, "Signature:");
    const Word* date = find_word(underlined, "Date:");
    const Word* name = find_word(underlined, "Name");
    const Word* address = find_word(underlined, "Address");
    const Word* struck = find_word(underlined, "Struck");
    const Word* out = find_word(underlined, "out");
    ASSERT_TRUE(signature && date && name && address && struck && out);
    EXPECT_NEAR(date->y_max, signature->y_max, 0.1);
    EXPECT_NEAR(date->x_min, kLeftMargin + 2.5 * kInch + 4, 1.5);  // the stop, then the space before "Date:"
    EXPECT_NEAR(address->x_min, kLeftMargin + 1.0 * kInch, kScreen);
    EXPECT_NEAR(out->x_min, kLeftMargin + 1.0 * kInch, kScreen);
    for (const auto& [left, right] : {std::pair{signature, date}, std::pair{name, address}, std::pair{struck, out}}) {
        const auto rows =
            dark_rows(pdf_of(dir, "underlined"), left->x_max + 2, left->y_min, right->x_min - 6, right->y_max + 3);
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](double share) { return share > 0.95; }))
            << "no line under the gap before " << right->text;
    }

    // A tab set's stops stay where they are on the paper after a margin
    // change and under an indent.
    const auto stops = words_of(pdf_of(dir, "stops"));
    for (const auto& [word, inches] : {std::pair{"y", 3.75}, std::pair{"ix", 5.5}, std::pair{"lead", 2.25},
                                       std::pair{"z", 3.75}, std::pair{"ind", 2.25}, std::pair{"w", 3.75}}) {
        const Word* found = find_word(stops, word);
        ASSERT_TRUE(found) << word;
        EXPECT_NEAR(found->x_min, inches * kInch, kScreen) << word;
    }

    // A tab after centred text keeps the next word on the line, at the next
    // stop beyond the text; the title stays centred.
    const auto centre = words_of(pdf_of(dir, "centre"));
    const Word* centred = find_word(centre, "Centre");
    const Word* code = find_word(centre, "code");
    ASSERT_TRUE(centred && code);
    EXPECT_NEAR((centred->x_min + code->x_max) / 2, (kLeftMargin + kRightMargin) / 2, kTolerance);
    const Word* after = on_line_of(centre, "after", *code);
    ASSERT_TRUE(after) << "the word after the tab left the centred line";
    const double stop = std::ceil((code->x_max - kLeftMargin) / 36) * 36 + kLeftMargin;
    EXPECT_NEAR(after->x_min, stop, kScreen);
    // A run of dot-leader tabs is one even row of dots up to the number.
    const Word* chapter = find_word(centre, "One");
    const Word* five = find_word(centre, "5");
    ASSERT_TRUE(chapter && five);
    std::vector<double> dots;
    for (const Word& word : centre) {
        if (word.text == "." && std::abs(word.y_max - chapter->y_max) < 1.5) dots.push_back(word.x_min);
    }
    ASSERT_GT(dots.size(), 4u);
    std::sort(dots.begin(), dots.end());
    for (std::size_t k = 1; k < dots.size(); ++k) EXPECT_NEAR(dots[k] - dots[k - 1], dots[1] - dots[0], 0.2) << k;
    EXPECT_LT(five->x_min - dots.back(), 2 * (dots[1] - dots[0]));

    // Words too long for their lines break: nothing reaches past the right
    // margin, let alone the paper's last eighth of an inch.
    const auto long_words = words_of(pdf_of(dir, "long"));
    ASSERT_FALSE(long_words.empty());
    for (const Word& word : long_words) EXPECT_LE(word.x_max, kRightMargin + kTolerance) << word.text;
    EXPECT_EQ(log_of(dir, "long").find("Overfull \\hbox"), std::string::npos) << log_of(dir, "long");
    // Text prints as typed: no dashes, curly quotes or inverted marks made
    // of hyphens, quotes and commas.
    for (const char* typed : {"--", "---", "``typed``", ",,as", "!`is"}) EXPECT_TRUE(find_word(long_words, typed)) << typed;

    // Typewriter faces print monospaced, a sans face in the sans family.
    const std::string fonts = output_of("pdffonts '" + pdf_of(dir, "faces") + "'");
    EXPECT_NE(fonts.find("+LMMono"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("+LMSans"), std::string::npos) << fonts;
    const auto faces = words_of(pdf_of(dir, "faces"));
    for (const auto& [first, second] : {std::pair{"Courier", "columns"}, std::pair{"Plex", "columns"}}) {
        const Word* a = find_word(faces, first);
        ASSERT_TRUE(a) << first;
        const Word* b = on_line_of(faces, second, *a);
        const Word* c = b ? on_line_of(faces, "lined", *a) : nullptr;
        ASSERT_TRUE(b && c) << first;
        // Every character is as wide as the next: the four spaces span
        // four characters' widths.
        const double pitch = (a->x_max - a->x_min) / std::string(first).size();
        EXPECT_NEAR(c->x_min - b->x_max, 4 * pitch, 0.5) << first;
    }
}

// The files of the faces a run loaded (the probe's lines in its log).
std::vector<std::string> loaded_fonts(const std::string& log) {
    std::vector<std::string> files;
    static constexpr std::string_view kLine = "loaded font: ";
    for (std::size_t at = log.find(kLine); at != std::string::npos; at = log.find(kLine, at + 1)) {
        const std::size_t start = at + kLine.size();
        files.push_back(log.substr(start, log.find('\n', start) - start));
    }
    return files;
}
bool loaded(const std::vector<std::string>& files, std::string_view part) {
    return std::any_of(files.begin(), files.end(),
                       [&](const std::string& file) { return file.find(part) != std::string::npos; });
}

TEST(RealLualatex, EveryCharacterPrintsInTheFirstFaceThatHasIt) {
    const test::LualatexLock one_at_a_time;
    test::TempDir dir;
    const std::string probe(kLoadedFontsProbe);
    // A paragraph in Helvetica (the sans family here) and, in the text,
    // one in the mono family.
    const Document sans = test::DocBuilder().format(test::font_code("Helvetica")).text("Sans \u2219 \u2605").build();
    typeset(
        dir,
        {{"heise", test::decode_corpus("HEISE.wp"), probe},
         {"letters",
          test::DocBuilder().text("Caf\u00e9, na\u00efve, Stra\u00dfe, \u201cquoted\u201d \u2014 it\u2019s").build(),
          probe},
         {"symbols",
          test::DocBuilder().text("\u00fc \u00e9 \u00df \u2019 \u201c \u201d \u2219 a\u0313 \u03a9 \u2605").build(),
          probe},
         {"sans", sans, "\\par{\\ttfamily Mono \u2219 \u2605}\\par\n"},
         {"kana", test::DocBuilder().text("Kana \u3072\u3089\u304c\u306a \u30ab\u30bf\u30ab\u30ca").build(), probe}});
    if (HasFailure()) return;
    // Text the main face has is set in the main face alone, and no other
    // face is loaded.
    for (const char* name : {"heise", "letters"}) {
        const std::string fonts = output_of("pdffonts '" + pdf_of(dir, name) + "'");
        std::size_t listed = 0;
        std::istringstream lines(fonts);
        std::string line;
        std::getline(lines, line);
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            ++listed;
            EXPECT_NE(line.find("+LMRoman"), std::string::npos) << name << ":\n" << fonts;
        }
        EXPECT_GT(listed, 0u) << name;
        const auto files = loaded_fonts(log_of(dir, name));
        EXPECT_FALSE(files.empty()) << name;
        EXPECT_FALSE(loaded(files, "DejaVu") || loaded(files, "Noto")) << name;
    }
    // Characters it lacks come from a fallback face that has them: none is
    // missing, in the sans and mono families too.
    for (const char* name : {"heise", "letters", "symbols", "sans", "kana"}) {
        EXPECT_EQ(log_of(dir, name).find("Missing character"), std::string::npos) << name << "\n" << log_of(dir, name);
    }
    const std::string sans_text = output_of("pdftotext '" + pdf_of(dir, "sans") + "' -");
    for (const std::string_view glyph : {"Sans \u2219 \u2605", "Mono \u2219 \u2605"}) {
        EXPECT_NE(sans_text.find(glyph), std::string::npos) << sans_text;
    }
    const std::string sans_fonts = output_of("pdffonts '" + pdf_of(dir, "sans") + "'");
    EXPECT_NE(sans_fonts.find("+LMSans"), std::string::npos) << sans_fonts;
    EXPECT_NE(sans_fonts.find("+LMMono"), std::string::npos) << sans_fonts;
    // Symbols load no CJK face; kana load one, and it sets them.
    EXPECT_FALSE(loaded(loaded_fonts(log_of(dir, "symbols")), "CJK"));
    const auto kana = loaded_fonts(log_of(dir, "kana"));
    EXPECT_TRUE(loaded(kana, "NotoSerifCJK")) << log_of(dir, "kana");
    EXPECT_FALSE(loaded(kana, "NotoSansCJK") || loaded(kana, "DejaVu"));
    EXPECT_NE(output_of("pdffonts '" + pdf_of(dir, "kana") + "'").find("+NotoSerifCJK"), std::string::npos);
}

}  // namespace
}  // namespace vt
