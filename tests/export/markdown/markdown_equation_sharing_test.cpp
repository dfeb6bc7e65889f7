// Equations read from Markdown: one written again shares the source kept
// the first time, and still reads as the equation made from its source
// alone; a document of many short equations holds a few bytes for each and
// a source for each different one, however many times it is written.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "document/model/edits.hpp"
#include "export/markdown/markdown_import.hpp"

namespace vt {
namespace {

std::string repeated(std::string_view unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

std::string letters(std::string_view before, std::string_view after, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += before;
        out += static_cast<char>('a' + i % 26);
        out += after;
    }
    return out;
}

TEST(MarkdownEquationSharing, EqualSourcesShareOneBox) {
    constexpr std::size_t kTimes = 2000;
    struct Case {
        const char* name;
        std::string markdown;
        std::size_t equations;
        std::size_t sources;
    };
    const std::vector<Case> cases{
        {"a letter between spaces", repeated("$a$ ", kTimes), kTimes, 1},
        {"a power", repeated("$x^2$ ", kTimes), kTimes, 1},
        {"an index", repeated("$a_1$ ", kTimes), kTimes, 1},
        {"a Greek letter", repeated("$\\alpha$ ", kTimes), kTimes, 1},
        {"commas between", repeated("$a$,", kTimes), kTimes, 1},
        {"different letters", letters("$", "$ ", kTimes), kTimes, 26},
        {"list items", repeated("- $a$\n", kTimes), kTimes, 1},
        {"table cells", "| x | y |\n| - | - |\n" + repeated("| $a$ | $b^2$ |\n", kTimes / 2), kTimes, 2},
        {"display math", repeated("$$a+b$$\n\n", kTimes), kTimes, 1},
        {"math fences", repeated("```math\nx^2\n```\n", kTimes), kTimes, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Document document = import_markdown(c.markdown);
        std::size_t equations = 0;
        std::set<const std::string*> shared;
        std::set<std::string> sources;
        for (const Element& element : document.elements) {
            const auto* equation = std::get_if<element_kind::Equation>(&element.kind);
            if (equation == nullptr) continue;
            ++equations;
            shared.insert(&*equation->source);
            sources.insert(*equation->source);
            // As the editor would make it from the source.
            Document alone;
            insert_equation_element(alone, 0, *equation->source);
            ASSERT_EQ(element, alone.elements[0]);
        }
        EXPECT_EQ(equations, c.equations);
        EXPECT_EQ(sources.size(), c.sources);
        EXPECT_EQ(shared.size(), c.sources);
    }
}

TEST(MarkdownEquationSharing, ManyShortEquationsHoldLittle) {
    // A byte for an equation and one for the text after it, in a few
    // stretches, the source shared: a piece each would be 112 bytes an
    // equation.
    constexpr std::size_t kTimes = 20000;
    for (const std::string unit : {"$a$ ", "$a$,", "$x^2$ ", "- $a$\n"}) {
        SCOPED_TRACE(unit);
        const Document document = import_markdown(repeated(unit, kTimes));
        EXPECT_LE(document.elements.held_bytes(), kTimes * 4);
        std::set<const std::string*> shared;
        document.elements.for_each_stored([&](std::size_t, const Element& element) {
            if (const auto* equation = std::get_if<element_kind::Equation>(&element.kind)) {
                shared.insert(&*equation->source);
            }
            return true;
        });
        EXPECT_EQ(shared.size(), 1u);
    }
}

TEST(MarkdownEquationSharing, EditingOneOfThemLeavesTheOthers) {
    Document document = import_markdown("$a$ $a$ $a$");
    const Document copy = document;
    Element& middle = document.elements.modify(2);
    std::get<element_kind::Equation>(middle.kind).source.edit() = "b";
    const auto source_at = [](const Document& d, std::size_t i) {
        return *std::get<element_kind::Equation>(d.elements[i].kind).source;
    };
    EXPECT_EQ(source_at(document, 0), "a");
    EXPECT_EQ(source_at(document, 2), "b");
    EXPECT_EQ(source_at(document, 4), "a");
    for (const std::size_t i : {0u, 2u, 4u}) EXPECT_EQ(source_at(copy, i), "a");
}

}  // namespace
}  // namespace vt
