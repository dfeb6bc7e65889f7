// A shared box: copies hold one value until one of them is edited, and then
// only that one changes; whatever boxes share, each reads as if it owned its
// value alone.
#include "document/model/shared_box.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vt {
namespace {

using Box = SharedBox<std::string>;

TEST(SharedBox, CopiesShareUntilOneIsEdited) {
    // Each case makes boxes from one that holds "x" and does something to
    // them; then the first and the second read as given and share or not.
    struct Case {
        const char* name;
        std::function<void(Box& first, Box& second)> act;
        const char* first;
        const char* second;
        bool shared;
    };
    const std::vector<Case> cases{
        {"a copy shares", [](Box&, Box&) {}, "x", "x", true},
        {"editing the copy leaves the original", [](Box&, Box& second) { second.edit() = "y"; }, "x", "y", false},
        {"editing the original leaves the copy", [](Box& first, Box&) { first.edit() += "z"; }, "xz", "x", false},
        {"an edit that changes nothing still parts them", [](Box&, Box& second) { (void)second.edit(); }, "x", "x",
         false},
        {"assigning a copy shares again",
         [](Box& first, Box& second) {
             second.edit() = "y";
             first = second;
         },
         "y", "y", true},
        {"assigning a box to itself keeps it",
         [](Box& first, Box&) {
             Box& same = first;
             first = same;
         },
         "x", "x", true},
        {"a moved box goes on sharing",
         [](Box& first, Box& second) {
             Box moved = std::move(second);
             second = std::move(moved);
             first.edit() = "w";
         },
         "w", "x", false},
        {"a value of its own is edited in place",
         [](Box&, Box& second) {
             second = Box(std::string("v"));
             const std::string* before = &*second;
             second.edit() = "u";
             EXPECT_EQ(&*second, before);
         },
         "x", "u", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box first(std::string("x"));
        Box second = first;
        c.act(first, second);
        EXPECT_EQ(*first, c.first);
        EXPECT_EQ(*second, c.second);
        EXPECT_EQ(first.shares_with(second), c.shared);
        EXPECT_EQ(first.holders(), c.shared ? 2u : 1u);
        EXPECT_EQ(first == second, std::string(c.first) == c.second);
    }
}

TEST(SharedBox, EqualValuesCompareEqualWhetherSharedOrNot) {
    const Box a(std::string("same"));
    const Box b(std::string("same"));
    const Box c(std::string("other"));
    Box moved(std::string("gone"));
    const Box taken = std::move(moved);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a.shares_with(b));
    EXPECT_NE(a, c);
    // A moved-from box holds nothing, and compares equal only to another
    // such box.
    EXPECT_NE(moved, a);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved, Box(Box(std::move(moved))));
    EXPECT_EQ(moved.holders(), 0u);
    EXPECT_EQ(*taken, "gone");
}

TEST(SharedBox, CopiesDroppedOnOtherThreadsLeaveTheValueToTheLastHolder) {
    // Workers read and drop their copies while this thread edits its own:
    // every worker sees the value it was given, and the edits end in a value
    // no other box holds.
    Box mine(std::string(64, 'a'));
    for (int round = 0; round < 8; ++round) {
        std::vector<std::thread> workers;
        for (int w = 0; w < 4; ++w) {
            workers.emplace_back([copy = mine, expected = *mine]() mutable {
                for (int i = 0; i < 100; ++i) EXPECT_EQ(*copy, expected);
                copy = Box();
            });
        }
        mine.edit()[static_cast<std::size_t>(round)] = 'b';
        for (std::thread& worker : workers) worker.join();
        EXPECT_EQ(mine.holders(), 1u);
        EXPECT_EQ((*mine)[static_cast<std::size_t>(round)], 'b');
    }
}

}  // namespace
}  // namespace vt
