// A terminal screen model over libvterm for tests: feed it what the editor
// wrote and read back the text grid, the cursor and the cells' attributes.
// libvterm does not know SGR 73 to 75, OSC 66, kitty graphics or sixel:
// tests check those on the bytes. Kitty commands are application program
// commands (ESC _ ... ESC \), which this libvterm would print as text; the
// model drops them, as a terminal does, even when split across feeds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/theme/theme.hpp"

struct VTerm;

namespace vt::test {

struct ModelCell {
    std::string text;  // the cell's characters, "" for the right half of a wide one
    bool bold = false;
    bool italic = false;
    int underline = 0;  // 0 none, 1 single, 2 double
    bool strike = false;
    Rgb foreground;
    Rgb background;
};

class ScreenModel {
  public:
    ScreenModel(int columns, int rows);
    ~ScreenModel();
    ScreenModel(const ScreenModel&) = delete;
    ScreenModel& operator=(const ScreenModel&) = delete;

    void feed(std::string_view bytes);
    void resize(int columns, int rows);

    // Row text with trailing blanks removed.
    std::string row(int row) const;
    std::vector<std::string> rows() const;
    // The rows up to the last one that holds text.
    std::vector<std::string> text() const;
    ModelCell cell(int column, int row) const;
    int cursor_column() const;
    int cursor_row() const;
    bool cursor_visible() const { return cursor_visible_; }
    bool alternate_screen() const { return alternate_screen_; }
    int columns() const { return columns_; }
    int rows_count() const { return rows_; }

  private:
    VTerm* vt_;
    int columns_;
    int rows_;
    bool cursor_visible_ = true;
    bool alternate_screen_ = false;
    // Where the bytes fed last stopped: outside a command, inside one, or
    // after an ESC that may start or end one.
    enum class Apc { Outside, OutsideEscape, Inside, InsideEscape } apc_ = Apc::Outside;
};

}  // namespace vt::test
