// The editor's event loop on arbitrary terminal input over a document decoded
// from arbitrary WP codes. The first bytes choose the terminal's size, text
// sizing and how long the document's code stream is; the rest is what the
// terminal sends, cut into reads at each 0xFF byte. Checked after the input
// ends: the run ended as a disconnection or by Exit, the cursor and the block
// anchor lie inside the document, the layout kept across the keys (laid out
// to the end) equals one laid out afresh, and no byte of the output is a C1
// control outside UTF-8 text.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "../fuzz_check.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "editor/app/event_loop.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/files/load_editor_document.hpp"
#include "terminal/theme/theme.hpp"

using namespace vt;

namespace {

class ScriptedClock final : public Clock {
  public:
    InputInstant now() override { return now_; }
    void advance(std::chrono::milliseconds duration) { now_ += duration; }

  private:
    InputInstant now_{};
};

// A terminal that hands over one chunk per read, then the end of input, and
// keeps only the last stretch of what was written.
class ScriptedTerminal final : public TerminalPort {
  public:
    ScriptedTerminal(std::deque<std::string> chunks, GridSize grid, ScriptedClock& clock)
        : chunks_(std::move(chunks)), grid_(grid), clock_(clock) {}

    IoResult<void> write(std::string_view bytes) override {
        if (output_.size() > (1u << 20)) output_.clear();
        output_.append(bytes);
        return {};
    }
    IoResult<void> flush() override { return {}; }
    IoResult<void> open_input() override { return {}; }
    void close_input() override {}
    DeviceRead read_some(std::span<char> buffer) override {
        if (chunks_.empty()) return {0, 0};
        std::string& chunk = chunks_.front();
        const std::size_t count = std::min(chunk.size(), buffer.size());
        chunk.copy(buffer.data(), count);
        chunk.erase(0, count);
        if (chunk.empty()) chunks_.pop_front();
        if (count == 0) return {0, EAGAIN};
        return {count, 0};
    }
    // A wait lasts its whole limit (10 ms without one): timed rules run.
    IoResult<void> wait_for_input(std::optional<std::chrono::milliseconds> timeout) override {
        clock_.advance(timeout.value_or(std::chrono::milliseconds(10)));
        return {};
    }
    IoResult<GridSize> grid_size() override { return grid_; }
    IoResult<WindowPixels> window_pixels() override { return WindowPixels{0, 0}; }
    IoResult<void> enter_raw_mode() override { return {}; }
    void leave_raw_mode() override {}

    const std::string& output() const { return output_; }

  private:
    std::deque<std::string> chunks_;
    GridSize grid_;
    ScriptedClock& clock_;
    std::string output_;
};

std::uint8_t take(const std::uint8_t*& data, std::size_t& size) {
    if (size == 0) return 0;
    --size;
    return *data++;
}

// Whether the stream holds a C1 control byte that is not part of a UTF-8
// sequence (0x80 to 0x9F alone, not after a lead byte).
bool has_stray_c1(std::string_view out) {
    std::size_t i = 0;
    while (i < out.size()) {
        const auto byte = static_cast<std::uint8_t>(out[i]);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (length == 1) return true;
        i += length;
    }
    return false;
}

// The keys may save or snapshot the untitled document, which goes to the
// working folder: the runs work in a scratch folder of their own, not in
// the folder they were started from.
bool enter_scratch_folder() {
    char scratch[] = "/tmp/vt-fuzz-editor-XXXXXX";
    return ::mkdtemp(scratch) != nullptr && ::chdir(scratch) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool scratch = enter_scratch_folder();
    vt::fuzz::check(scratch, "a scratch folder to work in");
    const auto columns = static_cast<std::uint16_t>(1 + take(data, size) % 120);
    const auto rows = static_cast<std::uint16_t>(1 + take(data, size) % 40);
    const std::uint8_t flags = take(data, size);
    const std::size_t code_length = std::min<std::size_t>(take(data, size) * 4u, size);

    auto blank = blank_editor_document();
    vt::fuzz::check(blank.has_value(), "the blank document loads");
    EditorState state;
    state.document = std::move(*blank);
    state.document.document = decode_code_stream(ByteView(data, code_length), {}, 0);
    data += code_length;
    size -= code_length;
    state.terminal.term_width = columns;
    state.terminal.term_height = rows;
    state.terminal.text_sizing_active = (flags & 1) != 0;
    state.typeover = (flags & 2) != 0;
    state.theme = *theme_preset("amber");
    state.status = "Ready";
    state.cursor = std::min<std::size_t>(flags >> 2, state.document.document.elements.size());

    std::deque<std::string> chunks(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF) {
            chunks.emplace_back();
        } else {
            chunks.back().push_back(static_cast<char>(data[i]));
        }
    }
    ScriptedClock clock;
    ScriptedTerminal terminal(std::move(chunks), {columns, rows}, clock);
    NoSignals signals;
    EditorPlatform platform{terminal, clock, signals, false};
    const auto result = event_loop(state, platform);

    vt::fuzz::check(result.has_value() ? state.quit : result.error().message() == "terminal disconnected",
                    "the run ends by Exit or with the input");
    const std::size_t length = open_document(state).elements.size();
    vt::fuzz::check(state.cursor <= length, "the cursor lies inside the document");
    vt::fuzz::check(!state.block_anchor || *state.block_anchor <= length, "the anchor lies inside the document");
    // The frames lay out only around the view: the kept layout is laid out
    // to the end before it is compared, the fresh one (with its own page
    // layout) in one pass.
    const FlatLayout kept = whole_screen_layout(state);
    empty_page_layout_cache(state);
    vt::fuzz::check(kept == fresh_screen_layout(state), "the kept layout equals a fresh one");
    vt::fuzz::check(!has_stray_c1(terminal.output()), "no C1 control reaches the terminal");
    return 0;
}
