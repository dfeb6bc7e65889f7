#include "terminal/text_sizing/text_scale.hpp"

#include <cmath>

namespace vt {

namespace {

// Each size class's factor after its whole-number scale is taken out.
struct SizeStep {
    std::uint8_t scale;
    double factor;
};
constexpr std::array<SizeStep, 6> kSizeSteps{{{1, 0.6}, {1, 0.8}, {1, 1.0}, {2, 0.6}, {2, 0.75}, {2, 1.0}}};
constexpr double kSmallCapitalFactor = 0.8;
constexpr double kScriptFactor = 0.6;
constexpr std::uint8_t kLargestDenominator = 15;

// The nearest fraction n/d to the target; a later candidate wins only when
// strictly nearer, so 3/5 is kept over 6/10 and 9/15.
TextScale nearest_fraction(std::uint8_t scale, double target, std::uint8_t vertical) {
    TextScale best{scale, 0, 0, vertical};
    double best_distance = INFINITY;
    for (std::uint8_t d = 2; d <= kLargestDenominator; ++d) {
        for (std::uint8_t n = 1; n < d; ++n) {
            const double distance = std::fabs(static_cast<double>(n) / d - target);
            if (distance < best_distance) {
                best_distance = distance;
                best.numerator = n;
                best.denominator = d;
            }
        }
    }
    return best;
}

}  // namespace

TextScaleTable build_text_scale_table() {
    TextScaleTable table{};
    for (std::size_t index = 0; index < kTextScaleCount; ++index) {
        const SizeStep& step = kSizeSteps[index / 6];
        const bool small_capital = (index / 3) % 2 == 1;
        const auto script = static_cast<ScriptPosition>(index % 3);
        double target = step.factor;
        if (small_capital) target *= kSmallCapitalFactor;
        if (script != ScriptPosition::None) target *= kScriptFactor;
        const std::uint8_t vertical = script == ScriptPosition::Superscript ? kVerticalTop : kVerticalBottom;
        table[index] =
            target == 1.0 ? TextScale{step.scale, 0, 0, vertical} : nearest_fraction(step.scale, target, vertical);
    }
    return table;
}

const TextScaleTable& text_scale_table() {
    // A function-local static is initialised once, and concurrent first
    // callers wait for that one initialisation to finish.
    static const TextScaleTable table = build_text_scale_table();
    return table;
}

}  // namespace vt
