// The pagination's line records in blocks: after random replacements
// (stretches of lines put in, taken out and replaced, later lines moved by
// the element count the replacement changed) across block boundaries, every
// line reads back as the plain list of the same lines does, and lines are
// found by element.
#include "editor/pages/line_records.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace vt {
namespace {

// Lines with start indexes ascending from `index`, a few formats, styles,
// indents and drops shared between neighbours, now and then a note.
std::vector<LineSegment> random_lines(std::mt19937& random, std::size_t count, std::size_t index,
                                      const std::vector<std::shared_ptr<const FormatState>>& formats) {
    std::vector<LineSegment> lines;
    for (std::size_t k = 0; k < count; ++k) {
        // Each step is 1 to 40, so starts strictly ascend and the first line already lies past the
        // `index` passed in. A batch of 24 lines ends at most 960 further on.
        index += 1 + random() % 40;
        LineSegment line;
        line.start.index = index;
        // The reach runs 0 to 8 elements past the line's own start, so it may go beyond the start
        // of the next line.
        line.start.reach = index + random() % 9;
        line.start.page = 1 + random() % 5;
        line.start.y = static_cast<double>(random() % 1000) * 1.5;
        line.start.style = static_cast<StyleFlags>(random() % 3);
        line.start.format = formats[random() % formats.size()];
        line.start.indent = random() % 4 == 0 ? 7200.0 : 0.0;
        line.start.right_indent = random() % 8 == 0 ? 7200.0 : 0.0;
        line.drop.end = random() % 5 == 0 ? LineDrop::End::Page : LineDrop::End::Down;
        line.drop.advance = random() % 3 == 0 ? 1440.0 : 1200.0;
        line.drop.add_test(line.drop.advance, 64800);
        // About one line in eleven carries a second test, so neighbouring drops can differ in the
        // number of their tests as well as in their values.
        if (random() % 11 == 0) line.drop.add_test(line.drop.advance + 10, 600);
        line.overfull = random() % 13 == 0;
        if (random() % 17 == 0) line.substituted = {"Missing Family"};
        // This assigns rather than appends: a line picked by both draws keeps only these two
        // names.
        if (random() % 23 == 0) line.substituted = {"Missing Family (missing glyph)", "Other Family"};
        lines.push_back(std::move(line));
    }
    return lines;
}

// The notes of the lines [first, end): the number of lines naming each
// substituted face, and (under "") the number of overfull lines.
using NoteTally = std::map<std::string, std::size_t>;

// The records report runs of lines that share a note, so the callback adds `lines` to each name
// instead of one. The result must equal the line-by-line count of the overload below.
NoteTally tally(const LineRecords& records, std::size_t first, std::size_t end) {
    NoteTally counts;
    records.tally_notes(first, end, [&](const std::vector<std::string>& substituted, bool overfull, std::size_t lines) {
        for (const std::string& name : substituted) counts[name] += lines;
        if (overfull) counts[""] += lines;
    });
    return counts;
}

NoteTally tally(const std::vector<LineSegment>& model, std::size_t first, std::size_t end) {
    NoteTally counts;
    for (std::size_t line = first; line < std::min(end, model.size()); ++line) {
        for (const std::string& name : model[line].substituted) ++counts[name];
        if (model[line].overfull) ++counts[""];
    }
    return counts;
}

// A failed ASSERT in here returns from this helper only, not from the test, so callers look at
// HasFailure() after the call.
void expect_same(const LineRecords& records, const std::vector<LineSegment>& model, int step) {
    ASSERT_EQ(records.size(), model.size()) << step;
    // Tallied over the whole and over stretches that start and end inside
    // blocks.
    for (const auto& [first, end] : {std::pair<std::size_t, std::size_t>{0, model.size()},
                                     {model.size() / 3, model.size() - model.size() / 5},
                                     {1, model.size() / 2 + 1}}) {
        // With 10 lines the stretches are [0, 10), [3, 8) and [1, 6). With one line the last
        // becomes [1, 1), which must tally to nothing, as must all three when there are no lines.
        EXPECT_EQ(tally(records, first, end), tally(model, first, end)) << step << " " << first << "-" << end;
    }
    for (std::size_t line = 0; line < model.size(); ++line) {
        const LineSegment& expected = model[line];
        const LineStart start = records.start(line);
        EXPECT_EQ(start.index, expected.start.index) << step << " " << line;
        EXPECT_EQ(records.index(line), expected.start.index) << step << " " << line;
        EXPECT_EQ(records.reach(line), expected.start.reach) << step << " " << line;
        EXPECT_EQ(records.page(line), expected.start.page) << step << " " << line;
        EXPECT_EQ(records.y(line), expected.start.y) << step << " " << line;
        // Shared pointers compare by address, so the very same format object has to come back, not
        // merely one with equal contents.
        EXPECT_EQ(start.format, expected.start.format) << step << " " << line;
        EXPECT_TRUE(records.same_breaks(line, expected.start)) << step << " " << line;
        EXPECT_TRUE(start.same_breaks(expected.start)) << step << " " << line;
        EXPECT_EQ(records.drop(line), expected.drop) << step << " " << line;
        EXPECT_EQ(records.line_of(expected.start.index), line) << step;
        // The element after a line's start belongs to that line only if the next line does not
        // start there. With starts 10 and 12, element 11 is still on the first line; with 10 and
        // 11 it is the second line's own start.
        if (line + 1 == model.size() || model[line + 1].start.index > expected.start.index + 1) {
            EXPECT_EQ(records.line_of(expected.start.index + 1), line) << step;
        }
        // One wrong line usually means many more, so the comparison stops at the first that fails.
        if (testing::Test::HasFailure()) return;
    }
}

TEST(LineRecords, ReadBackAsTheLinesAfterRandomReplacements) {
    // Three separate objects built alike: they can be told apart only by address.
    const std::vector<std::shared_ptr<const FormatState>> formats = {std::make_shared<const FormatState>(),
                                                                     std::make_shared<const FormatState>(),
                                                                     std::make_shared<const FormatState>()};
    // With one line to a block every line boundary is also a block boundary; the larger sizes put
    // stretches inside blocks and across them.
    for (const std::size_t block_lines : {std::size_t{1}, std::size_t{3}, std::size_t{8}, LineRecords::kBlockLines}) {
        SCOPED_TRACE(block_lines);
        std::mt19937 random(static_cast<std::uint32_t>(block_lines));
        LineRecords records;
        // The block size is set while the records are still empty, before the first lines go in.
        records.set_block_lines(block_lines);
        std::vector<LineSegment> model = random_lines(random, 1 + random() % 40, 0, formats);
        records.replace(0, 0, model);
        expect_same(records, model, -1);
        for (int step = 0; step < 150; ++step) {
            // A stretch [from, to) replaced by lines between its neighbours;
            // the later lines move by a random count (never before them).
            const std::size_t from = random() % (model.size() + 1);
            // When `from` equals the size, `to` does too, and the step only appends. Otherwise up
            // to 29 lines are taken out.
            const std::size_t to = std::min(model.size(), from + random() % 30);
            const std::size_t before = from == 0 ? 0 : model[from - 1].start.index;
            const std::size_t after = to < model.size() ? model[to].start.index : before + 2000;
            std::vector<LineSegment> fresh = random_lines(random, random() % 25, before, formats);
            const std::size_t fresh_end = fresh.empty() ? before : fresh.back().start.index;
            // The smallest move that keeps the first later line behind the fresh ones. If the
            // fresh lines end at 130 and the later line starts at 100, this is 31 and puts it at
            // 131. The sum is signed because it is often negative.
            const auto lowest = static_cast<std::ptrdiff_t>(fresh_end + 1) - static_cast<std::ptrdiff_t>(after);
            const std::ptrdiff_t delta =
                std::max<std::ptrdiff_t>(lowest, static_cast<std::ptrdiff_t>(random() % 200) - 100);
            // The model's later lines are moved while they still have their old numbers, before
            // the erase and insert below shift them.
            for (std::size_t k = to; k < model.size(); ++k) {
                model[k].start.index =
                    static_cast<std::size_t>(static_cast<std::ptrdiff_t>(model[k].start.index) + delta);
                model[k].start.reach =
                    static_cast<std::size_t>(static_cast<std::ptrdiff_t>(model[k].start.reach) + delta);
            }
            // `from` and `to` count lines as they were before the replacement, and `delta` applies
            // to the lines from the old `to` on.
            records.replace(from, to, fresh, delta);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(from),
                        model.begin() + static_cast<std::ptrdiff_t>(to));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(from), fresh.begin(), fresh.end());
            if (step % 10 == 0) {
                for (std::size_t line = 0; line < model.size(); ++line) {
                    // Only page and y change here, so the comparison that follows also shows that
                    // indexes, formats and drops are left as they were.
                    records.set_place(line, model[line].start.page + 1, model[line].start.y + 0.5);
                    model[line].start.page += 1;
                    model[line].start.y += 0.5;
                }
            }
            expect_same(records, model, step);
            if (testing::Test::HasFailure()) return;
        }
        // Replacing many blocks at once leaves them to be freed later, in
        // pieces; the lines read back the same meanwhile.
        const std::size_t count = model.size();
        const std::size_t last = model.empty() ? 0 : model.back().start.index + 10;
        records.replace(count, count, random_lines(random, 20 * block_lines, last, formats));
        // Taking out exactly the lines just appended brings the records back to the model, which
        // was never changed and so still serves for the comparison.
        records.replace(count, count + 20 * block_lines, {});
        expect_same(records, model, count);
        EXPECT_TRUE(records.release_pending());
        // The deadline has passed by the time it is checked, so this loop ends only if each call
        // frees something even with no time left.
        while (records.release_retired(std::chrono::steady_clock::now())) {
        }
        EXPECT_FALSE(records.release_pending());
        expect_same(records, model, count);
        records.clear();
        EXPECT_TRUE(records.empty());
    }
}

TEST(LineRecords, LinesAreFoundAcrossBlocks) {
    const auto format = std::make_shared<const FormatState>();
    std::vector<LineSegment> lines(1000);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        lines[k].start.index = 80 * k;
        lines[k].start.reach = 80 * k + 5;
        lines[k].start.format = format;
        lines[k].drop.end = LineDrop::End::Down;
        lines[k].drop.advance = 1440;
        lines[k].drop.add_test(1440, 64800);
    }
    LineRecords records;
    records.replace(0, 0, lines);
    EXPECT_EQ(records.line_of(0), 0u);
    EXPECT_EQ(records.line_of(80 * 511 + 79), 511u);
    EXPECT_EQ(records.line_of(80 * 999 + 79), 999u);
    EXPECT_EQ(records.line_of(80 * 512), 512u);
}

}  // namespace
}  // namespace vt
