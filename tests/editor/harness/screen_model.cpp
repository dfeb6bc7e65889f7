/*
 * Runs terminal output through libvterm and hands the resulting grid back as UTF-8 strings and
 * plain cell records. Bytes first pass a small state machine that cuts out ESC _ commands, then
 * enter libvterm, which the readers query afresh on each call. Cursor visibility and the alternate
 * screen flag take another way: a callback writes them straight into the object's members. The
 * column and row counts are kept here too, as they bound the loops that read rows.
 */
#include "editor/harness/screen_model.hpp"

#include <vterm.h>

#include "base/utf8.hpp"

namespace vt::test {

namespace {

int settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto* flags = static_cast<std::pair<bool*, bool*>*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) *flags->first = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) *flags->second = value->boolean != 0;
    return 1;
}

Rgb rgb_of(const VTerm* vt, VTermColor color) {
    // The conversion overwrites the colour in place, turning an indexed one into RGB, so it works
    // on the by-value copy.
    vterm_state_convert_color_to_rgb(vterm_obtain_state(const_cast<VTerm*>(vt)), &color);
    return Rgb{color.rgb.red, color.rgb.green, color.rgb.blue};
}

}  // namespace

ScreenModel::ScreenModel(int columns, int rows) : vt_(vterm_new(rows, columns)), columns_(columns), rows_(rows) {
    vterm_set_utf8(vt_, 1);
    VTermScreen* screen = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen, 1);
    // libvterm keeps the pointer, not a copy, so the table must outlive every model; the user
    // pointer tells the models apart.
    static VTermScreenCallbacks callbacks{};
    callbacks.settermprop = settermprop;
    // Holds the addresses of this object's members, so the object must stay where it was built.
    auto* flags = new std::pair<bool*, bool*>(&cursor_visible_, &alternate_screen_);
    vterm_screen_set_callbacks(screen, &callbacks, flags);
    vterm_screen_reset(screen, 1);
}

ScreenModel::~ScreenModel() {
    // The pair is reachable only through the terminal, so it goes before vterm_free.
    delete static_cast<std::pair<bool*, bool*>*>(vterm_screen_get_cbdata(vterm_obtain_screen(vt_)));
    vterm_free(vt_);
}

void ScreenModel::feed(std::string_view bytes) {
    std::string kept;
    // One byte more than the input: an ESC held back by the last feed may come out now. After "a",
    // ESC, the feed "[1m" writes four bytes.
    kept.reserve(bytes.size() + 1);
    for (const char ch : bytes) {
        switch (apc_) {
            case Apc::Outside:
                if (ch == '\x1b') {
                    apc_ = Apc::OutsideEscape;
                } else {
                    kept += ch;
                }
                break;
            case Apc::OutsideEscape:
                if (ch == '_') {
                    apc_ = Apc::Inside;
                } else if (ch == '\x1b') {
                    // Of two ESCs in a row the first is passed on, while the second may still open
                    // a command.
                    kept += ch;
                } else {
                    kept += '\x1b';
                    kept += ch;
                    apc_ = Apc::Outside;
                }
                break;
            case Apc::Inside:
                if (ch == '\x1b') apc_ = Apc::InsideEscape;
                break;
            case Apc::InsideEscape:
                apc_ = ch == '\\' ? Apc::Outside : ch == '\x1b' ? Apc::InsideEscape : Apc::Inside;
                break;
        }
    }
    vterm_input_write(vt_, kept.data(), kept.size());
    vterm_screen_flush_damage(vterm_obtain_screen(vt_));
}

void ScreenModel::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    // libvterm takes rows before columns, the reverse of this class.
    vterm_set_size(vt_, rows, columns);
}

ModelCell ScreenModel::cell(int column, int row) const {
    VTermScreenCell raw{};
    vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row, column}, &raw);
    ModelCell out;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) append_utf8(out.text, raw.chars[i]);
    out.bold = raw.attrs.bold;
    out.italic = raw.attrs.italic;
    out.underline = static_cast<int>(raw.attrs.underline);
    out.strike = raw.attrs.strike;
    out.foreground = rgb_of(vt_, raw.fg);
    out.background = rgb_of(vt_, raw.bg);
    return out;
}

std::string ScreenModel::row(int row) const {
    std::string out;
    for (int column = 0; column < columns_; ++column) {
        VTermScreenCell raw{};
        vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row, column}, &raw);
        if (raw.chars[0] == 0) {
            if (column > 0) {
                VTermScreenCell left{};
                vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row, column - 1}, &left);
                // An empty cell right of a width-2 cell adds no space, so an index into the text
                // is not a column number.
                if (left.width == 2) continue;
            }
            out += ' ';
            continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) append_utf8(out, raw.chars[i]);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::vector<std::string> ScreenModel::rows() const {
    std::vector<std::string> out;
    for (int r = 0; r < rows_; ++r) out.push_back(row(r));
    return out;
}

std::vector<std::string> ScreenModel::text() const {
    // Blank rows between texts stay; a blank screen gives an empty vector.
    std::vector<std::string> out = rows();
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

int ScreenModel::cursor_column() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

int ScreenModel::cursor_row() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

}  // namespace vt::test
