// A store built by insertions at its end, in batches of every size and one
// element at a time, against a plain list: every index, the order of
// iteration, and edits in the middle afterwards.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "document/model/document.hpp"

namespace vt {
namespace {

Element numbered(std::size_t n) { return Element(char_kind(static_cast<char32_t>(U'a' + n % 1000))); }

void expect_same(const ElementStore& store, const std::vector<Element>& list, const char* when) {
    ASSERT_EQ(store.size(), list.size()) << when;
    for (std::size_t i = 0; i < list.size(); ++i) ASSERT_EQ(store[i], list[i]) << when << " at " << i;
    std::size_t i = 0;
    for (const Element& element : store) ASSERT_EQ(element, list[i++]) << when;
}

TEST(ElementStoreAppend, BatchesAtTheEndKeepEveryIndex) {
    std::mt19937 random(3);
    std::uniform_int_distribution<std::size_t> batch(0, 150);
    ElementStore store;
    std::vector<Element> list;
    std::size_t next = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<Element> elements;
        const std::size_t count = round % 3 == 0 ? 1 : batch(random);
        for (std::size_t k = 0; k < count; ++k) elements.push_back(numbered(next++));
        list.insert(list.end(), elements.begin(), elements.end());
        if (count == 1) {
            store.insert(store.size(), elements.front());
        } else {
            store.insert(store.size(), std::move(elements));
        }
    }
    expect_same(store, list, "after appending");

    // The tree built by appends serves edits anywhere afterwards.
    for (int round = 0; round < 200; ++round) {
        std::uniform_int_distribution<std::size_t> where(0, list.size());
        const std::size_t at = where(random);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), numbered(next));
        store.insert(at, numbered(next++));
        if (round % 2 == 0 && at < list.size()) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
            store.erase(at, at + 1);
        }
    }
    expect_same(store, list, "after edits in the middle");

    // Removing the tail and appending again.
    const std::size_t keep = list.size() / 3;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(keep), list.end());
    store.erase(keep, store.size());
    for (std::size_t k = 0; k < 300; ++k) {
        list.push_back(numbered(next));
        store.insert(store.size(), numbered(next++));
    }
    expect_same(store, list, "after cutting the tail");
}

}  // namespace
}  // namespace vt
