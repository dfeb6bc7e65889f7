// The texts of the print preview's failures, shown in the status line.
#pragma once

#include <string_view>

namespace vt {

inline constexpr std::string_view preview_no_page_count = "pdfinfo returned no valid page count";
inline constexpr std::string_view preview_pdfinfo_failed = "pdfinfo could not read the generated PDF";
inline constexpr std::string_view preview_bad_page = "Invalid preview page or viewport";
inline constexpr std::string_view preview_no_page_size = "pdfinfo returned no valid page dimensions";
inline constexpr std::string_view preview_pdftoppm_failed = "pdftoppm could not render the generated PDF";
inline constexpr std::string_view preview_raster_too_large = "Preview raster exceeds its memory limit";
inline constexpr std::string_view preview_bad_ppm = "Invalid or oversized preview PPM";
inline constexpr std::string_view preview_poisoned_lock = "poisoned lock: another task failed inside";
inline constexpr std::string_view preview_clock_before_epoch = "system clock reads earlier than the Unix epoch";

// "Print preview needs Poppler pdfinfo: {}" and the same for pdftoppm.
inline constexpr std::string_view preview_needs_pdfinfo = "Print preview needs Poppler pdfinfo: {}";
inline constexpr std::string_view preview_needs_pdftoppm = "Print preview needs Poppler pdftoppm: {}";

}  // namespace vt
