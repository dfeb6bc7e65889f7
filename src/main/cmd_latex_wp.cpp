/*
 * Returns the not_yet_available outcome for "latex-wp" without reading its argument.
 */
#include "main/cmd_latex_wp.hpp"

#include "main/not_yet_available.hpp"

namespace vt {

CommandOutcome cmd_latex_wp(std::string_view) { return not_yet_available("latex-wp"); }

}  // namespace vt
