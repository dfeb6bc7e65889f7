// The list in pieces: random replacements of stretches, insertions and
// removals among them, agree with the same edits of a vector.
#include "editor/pages/paged_list.hpp"

#include <gtest/gtest.h>

#include <random>

namespace vt {
namespace {

TEST(PagedList, AgreesWithAVectorAfterRandomSplices) {
    std::mt19937 random(5);
    std::vector<int> reference(20000);
    for (std::size_t i = 0; i < reference.size(); ++i) reference[i] = static_cast<int>(i);
    PagedList<int> list;
    list.assign(reference);
    // New values count down from -1 while the original ones are 0 and up, so no value occurs twice
    // and a misplaced one cannot pass unnoticed.
    int next = -1;
    for (int step = 0; step < 400; ++step) {
        const std::size_t from = random() % (reference.size() + 1);
        // The divisor is at least 1, even with `from` at the end, and `to` never passes the size.
        // Every tenth step may remove up to 8999 values, the others at most 29.
        const std::size_t to =
            from + random() % std::min<std::size_t>(reference.size() - from + 1, step % 10 == 0 ? 9000 : 30);
        std::vector<int> values(random() % (step % 7 == 0 ? 6000 : 20));
        for (int& v : values) v = next--;
        reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(from),
                        reference.begin() + static_cast<std::ptrdiff_t>(to));
        reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(from), values.begin(), values.end());
        list.splice(from, to, values);
        ASSERT_EQ(list.size(), reference.size()) << step;
        ASSERT_EQ(list.to_vector(), reference) << step;
        // An empty list has no last value, and the probe would divide by zero.
        if (!reference.empty()) {
            const std::size_t probe = random() % reference.size();
            ASSERT_EQ(list[probe], reference[probe]) << step;
            ASSERT_EQ(list.back(), reference.back()) << step;
        }
    }
    // Everything removed, then built up again one by one.
    list.splice(0, list.size(), {});
    EXPECT_TRUE(list.empty());
    // Appending to a list that was emptied, not freshly made, checks that the removal left it
    // usable.
    for (int v = 0; v < 9000; ++v) list.push_back(v);
    EXPECT_EQ(list.size(), 9000u);
    EXPECT_EQ(list[8999], 8999);
    EXPECT_EQ(list[4096], 4096);
}

}  // namespace
}  // namespace vt
