// Random sequences of edits, recorded keys, undo, redo, reopening and
// replacing the document, checking after each step that the history's byte
// total is the sum of its changes and that every stored run still reads
// as whole records: a member holding a record {id, n} is followed by the
// n - 1 other members of that run with empty kept bytes, and no empty
// member stands elsewhere. A stale record would be written to the next
// saved file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "document/history/history.hpp"
#include "document/model/edits.hpp"

namespace {

using namespace vt;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "undo history fuzz: %s\n", what);
    std::abort();
}

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// What reopening a saved file does to plain characters: each stretch of
// elements without kept bytes comes back as one stored run with a new id.
void reopen(Document& document, std::uint32_t& next_id) {
    auto& elements = document.elements;
    std::size_t i = 0;
    while (i < elements.size()) {
        if (elements[i].source_bytes.has_value()) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < elements.size() && !elements[end].source_bytes.has_value()) ++end;
        const std::uint32_t id = next_id++;
        const auto count = static_cast<std::uint8_t>(std::min<std::size_t>(end - i, 255));
        end = i + count;
        for (std::size_t k = i; k < end; ++k) {
            elements[k].run_group = id;
            elements[k].source_bytes =
                k == i ? SourceBytes{static_cast<std::uint8_t>(id), count} : SourceBytes::empty();
        }
        i = end;
    }
    document.modified = false;
}

void check_runs(const std::vector<Element>& elements) {
    std::size_t i = 0;
    while (i < elements.size()) {
        const Element& e = elements[i];
        if (!e.run_group) {
            ++i;
            continue;
        }
        const ByteView record = e.source_bytes.view();
        if (!e.source_bytes.has_value() || record.size() != 2) fail("run member without its record");
        if (record[0] != static_cast<std::uint8_t>(*e.run_group)) fail("record of another run");
        const std::size_t count = record[1];
        if (i + count > elements.size()) fail("record longer than the list");
        for (std::size_t k = i + 1; k < i + count; ++k) {
            if (elements[k].run_group != e.run_group || !elements[k].source_bytes.has_value() ||
                elements[k].source_bytes.size() != 0) {
                fail("record whose members are gone");
            }
        }
        i += count;
    }
}

void check_history(const History& history) {
    std::uint64_t sum = 0;
    for (const Change& change : history.undo_list) sum += change_size(change);
    if (sum != history.byte_total) fail("byte total is not the sum of the changes");
    if (history.undo_list.size() > kHistoryMaxChanges) fail("more changes than allowed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    Document document;
    History history;
    std::uint32_t next_id = 0;
    std::uint32_t steps = 0;
    while (in.more() && steps++ < 2000) {
        const std::uint8_t op = in.next();
        const std::size_t len = document.elements.size();
        const std::size_t position = len == 0 ? 0 : in.next() % (len + 1);
        const std::vector<Element> before = document.elements;
        bool recorded = true;
        switch (op % 9) {
            case 0: insert_text(document, position, "a"); break;
            case 1: insert_text(document, position, "\xE2\x82\xAC\xE4\xB8\xAD"); break;
            case 2: remove_element(document, position); break;
            case 3: {  // a block deleted in one key
                const std::size_t count = in.next() % 8;
                for (std::size_t k = 0; k < count; ++k) remove_element(document, position);
                break;
            }
            case 4: insert_wp_character(document, position, 1, in.next() % 8); break;
            case 5:
                recorded = false;
                undo(history, document);
                break;
            case 6:
                recorded = false;
                redo(history, document);
                break;
            case 7:
                recorded = false;
                reopen(document, next_id);
                break;
            default:
                // Something replaced the list behind the history's back: the
                // changes left no longer fit it.
                recorded = false;
                if (in.next() % 2 == 0) {
                    detach_run_at(document.elements, position);
                    document.elements.resize(std::min(position, len), Element(char_kind(U'z')));
                } else {
                    clear_history(history);
                }
                break;
        }
        if (recorded) {
            record_change(history, before, document.elements, {std::nullopt, static_cast<std::uint32_t>(position)},
                          {std::nullopt, static_cast<std::uint32_t>(position + 1)});
        }
        check_runs(document.elements);
        check_history(history);
    }
    return 0;
}
