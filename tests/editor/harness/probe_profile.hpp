// How a terminal answers the editor's probes, by profile:
//   Silent  answers nothing;
//   Tmux    the device attributes only ("\x1b[?1;2c", no sixel);
//   Kitty   the graphics query OK, the keyboard flags (0), attributes,
//           cell and window size in pixels, and clipboard mode 5522 as
//           known;
//   Sixel   attributes listing 4 (sixel);
//   Osc66   three cursor reports at columns 1, 3 and 5 (sized text works).
// The responder reads what the editor wrote and gives the replies.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vt::test {

enum class ProbeProfile { Silent, Tmux, Kitty, Sixel, Osc66 };

inline constexpr std::array<std::string_view, 5> kProbeProfileNames{"silent", "tmux", "kitty", "sixel", "osc66"};

struct PixelGeometry {
    std::uint16_t cell_width = 9;
    std::uint16_t cell_height = 18;
    std::uint16_t columns = 80;
    std::uint16_t rows = 24;
};

class ProbeResponder {
  public:
    ProbeResponder(ProbeProfile profile, PixelGeometry geometry) : profile_(profile), geometry_(geometry) {}
    void set_geometry(PixelGeometry geometry) { geometry_ = geometry; }

    // The replies to the queries in the bytes written (queries split
    // across writes are found once they are complete).
    std::string answer(std::string_view written);

  private:
    std::string cursor_report();

    ProbeProfile profile_;
    PixelGeometry geometry_;
    std::string pending_;
    int cursor_reports_ = 0;
};

}  // namespace vt::test
