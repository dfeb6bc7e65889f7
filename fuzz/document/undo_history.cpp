// Random sequences of edits, recorded keys, undo, redo, reopening and
// replacing the document, checking after each step that the history's byte
// total is the sum of its changes, that a twin document whose keys are
// recorded from the store's tracked stretch holds the same elements and the
// same history as the one recorded by comparing whole lists, and that every
// stored run still reads as whole records: a member holding a record {id, n} is followed by the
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
            Element& member = elements.modify(k);
            member.run_group = id;
            member.source_bytes =
                k == i ? SourceBytes{static_cast<std::uint8_t>(id), count} : SourceBytes::empty();
        }
        i = end;
    }
    document.modified = false;
}

void check_runs(const ElementStore& elements) {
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

bool same_changes(const std::vector<Change>& a, const std::vector<Change>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].position != b[i].position || a[i].removed != b[i].removed || a[i].inserted != b[i].inserted ||
            a[i].before != b[i].before || a[i].after != b[i].after) {
            return false;
        }
    }
    return true;
}

void check_twins(const Document& document, const History& history, const Document& twin, const History& twin_history) {
    if (!(document.elements == twin.elements)) fail("the tracked twin holds other elements");
    const std::vector<Change> undo_a(history.undo_list.begin(), history.undo_list.end());
    const std::vector<Change> undo_b(twin_history.undo_list.begin(), twin_history.undo_list.end());
    if (!same_changes(undo_a, undo_b) || !same_changes(history.redo_list, twin_history.redo_list)) {
        fail("the tracked record differs from the compared one");
    }
    if (history.byte_total != twin_history.byte_total) fail("the byte totals differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    Document document;
    History history;
    Document twin;
    History twin_history;
    std::uint32_t next_id = 0;
    std::uint32_t steps = 0;
    while (in.more() && steps++ < 2000) {
        const std::uint8_t op = in.next();
        const std::size_t len = document.elements.size();
        const std::size_t position = len == 0 ? 0 : in.next() % (len + 1);
        const ElementStore before = document.elements;
        bool recorded = true;
        const std::uint8_t argument = in.next();
        begin_change(twin);
        // The same step on both documents, each with its own history.
        const auto step = [&](Document& d, History& h, std::uint32_t& ids) {
            switch (op % 10) {
                case 0: insert_text(d, position, "a"); break;
                case 1: insert_text(d, position, "\xE2\x82\xAC\xE4\xB8\xAD"); break;
                case 2: remove_element(d, position); break;
                case 3: {  // a block deleted in one key
                    const std::size_t count = argument % 8;
                    for (std::size_t k = 0; k < count; ++k) remove_element(d, position);
                    break;
                }
                case 4: insert_wp_character(d, position, 1, argument % 8); break;
                case 5:
                    recorded = false;
                    undo(h, d);
                    break;
                case 6:
                    recorded = false;
                    redo(h, d);
                    break;
                case 7:
                    recorded = false;
                    reopen(d, ids);
                    break;
                case 8:  // typeover: one key, two edits apart
                    remove_element(d, position);
                    insert_text(d, position / 2, "b");
                    break;
                default:
                    // Something replaced the list behind the history's back:
                    // the changes left no longer fit it.
                    recorded = false;
                    if (argument % 2 == 0) {
                        detach_run_at(d.elements, position);
                        d.elements.erase(std::min(position, len), len);
                    } else {
                        clear_history(h);
                    }
                    break;
            }
        };
        std::uint32_t twin_ids = next_id;
        step(document, history, next_id);
        step(twin, twin_history, twin_ids);
        const CursorState state_before{std::nullopt, static_cast<std::uint32_t>(position)};
        const CursorState state_after{std::nullopt, static_cast<std::uint32_t>(position + 1)};
        if (recorded) {
            record_change(history, before, document.elements, state_before, state_after);
            record_document_change(twin_history, twin, state_before, state_after);
        } else {
            twin.elements.take_tracked();
        }
        check_runs(document.elements);
        check_history(history);
        check_twins(document, history, twin, twin_history);
    }
    return 0;
}
