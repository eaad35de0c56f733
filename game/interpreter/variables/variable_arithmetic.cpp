/*
 * Performs the arithmetic of variable operations in three modes. The general integer path
 * saturates sums and products through ClampToBillions, the real-number path computes in double and
 * truncates, and the prepared forms wrap around in 32 bits. Each mode has a calculation table that
 * combines operands A and B, and an assignment table that merges the present value t with that
 * result r; the array position is the operator code, so entries must not be reordered. Codes
 * outside a table give 0 from a calculation and no value from an assignment, both checked through
 * InTable. Random draws come from GameRandomControl in step mode, and every angle, sine and cosine
 * uses kPi.
 */
#include "game/interpreter/variables/variable_arithmetic.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "game/core/state/game_random.h"
#include "game/interpreter/running/event_interpreter.h"

namespace game {
namespace {

// The games were tuned with this value of pi; angles and sines depend on its last digits.
constexpr double kPi = 3.1415926535;

// Keeps the low 32 bits as a signed value: 2^32 + 5 gives 5, and 2^31 gives -2147483648.
std::int32_t Wrap(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// NaN gives 0, and magnitudes from about 9.2e18 saturate, so the cast below only ever sees doubles
// that fit in int64_t. The rest truncate toward zero, so -2.7 gives -2.
std::int64_t Truncate(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18)
        return INT64_MAX;
    if (value <= -9.2e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

std::int32_t RandomBetween(std::int32_t a, std::int32_t b) {
    // The order of a and b does not matter. With a = 7 and b = 3, the difference is 4 and the span
    // 5, and the result is 3 plus the draw modulo 5, so anything from 3 to 7.
    const std::int32_t difference = Wrap(static_cast<std::int64_t>(a) - b);
    const std::uint64_t span = static_cast<std::uint64_t>(std::llabs(difference)) + 1;
    const std::uint64_t drawn = GameRandomControl(static_cast<int>(RandomMode::kStep)) % span;
    return Wrap(std::min(a, b) + static_cast<std::int64_t>(drawn));
}

// Changes the caller's operands, so an operator that later reads B sees 1 in place of 0.
void ReplaceZeroDivisor(VariableOperands& operands) {
    if (operands.b == 0)
        operands.b = 1;
}

// Tenths of a degree from the origin to (a, b); b grows downward.
std::int32_t GeneralAngle(const VariableOperands& operands) {
    // B is negated in 64 bits so that -2147483648 turns positive without overflow.
    const double y = static_cast<double>(-static_cast<std::int64_t>(operands.b));
    // Truncates toward zero before adding 3600. A = 1, B = 1 gives atan2(-1, 1) of -450 tenths,
    // which becomes 3150; A = 1, B = -1 gives 450.
    const std::int64_t tenths = Truncate(std::atan2(y, operands.a) / kPi * 1800) + 3600;
    return static_cast<std::int32_t>(tenths % 3600);
}

std::int32_t Sine(double r) {
    // r is in tenths of a degree. Because kPi is slightly below pi, Sine(300) comes out at 499
    // rather than 500.
    return Wrap(Truncate(std::sin(r * kPi / 1800) * 1000));
}

std::int32_t Cosine(double r) {
    return Wrap(Truncate(std::cos(r * kPi / 1800) * 1000));
}

using IntegerCalculation = std::int32_t (*)(VariableOperands&);
// Codes 0 to 6 are add, subtract, multiply, divide, remainder, bitwise and, and a random value
// between A and B inclusive. The first three saturate through ClampToBillions; division and
// remainder first turn a zero B into 1 in the operands.
constexpr std::array<IntegerCalculation, 7> kIntegerCalculations{{
    [](VariableOperands& o) { return ClampToBillions(static_cast<std::int64_t>(o.a) + o.b); },
    [](VariableOperands& o) { return ClampToBillions(static_cast<std::int64_t>(o.a) - o.b); },
    [](VariableOperands& o) { return ClampToBillions(static_cast<std::int64_t>(o.a) * o.b); },
    [](VariableOperands& o) {
        ReplaceZeroDivisor(o);
        return WrappedQuotient(o.a, o.b);
    },
    [](VariableOperands& o) {
        ReplaceZeroDivisor(o);
        return WrappedRemainder(o.a, o.b);
    },
    [](VariableOperands& o) { return o.a & o.b; },
    [](VariableOperands& o) { return RandomBetween(o.a, o.b); },
}};

using RealCalculation = double (*)(VariableOperands&);
// Same codes as the integer table, but add, subtract and divide keep fractions and are not
// clamped, so 7 / 2 gives 3.5.
constexpr std::array<RealCalculation, 7> kRealCalculations{{
    [](VariableOperands& o) { return static_cast<double>(o.a) + o.b; },
    [](VariableOperands& o) { return static_cast<double>(o.a) - o.b; },
    [](VariableOperands& o) {
        // The 64-bit product is clamped first, and only a saturated result is returned as the
        // bound. Any other product is below two billion in magnitude and therefore exact as a
        // double.
        const std::int32_t clamped = ClampToBillions(static_cast<std::int64_t>(o.a) * o.b);
        if (clamped == 2000000000 || clamped == -2000000000)
            return static_cast<double>(clamped);
        return static_cast<double>(o.a) * o.b;
    },
    [](VariableOperands& o) {
        ReplaceZeroDivisor(o);
        return static_cast<double>(o.a) / o.b;
    },
    [](VariableOperands& o) {
        ReplaceZeroDivisor(o);
        // The remainder stays integral even in real mode.
        return static_cast<double>(WrappedRemainder(o.a, o.b));
    },
    [](VariableOperands& o) { return static_cast<double>(o.a & o.b); },
    // Draws like the integer mode rather than leaving the result at 0.
    [](VariableOperands& o) { return static_cast<double>(RandomBetween(o.a, o.b)); },
}};

// The operands travel with t and r only for the angle operator, which ignores both.
struct IntegerStep {
    std::int32_t t;
    std::int32_t r;
    const VariableOperands& operands;
};
using IntegerAssignment = std::int32_t (*)(const IntegerStep&);
// Codes 0 to 11 are: store r, add, subtract, multiply, divide, remainder, max, min, absolute value
// of r, angle from A and B, sine of r and cosine of r. The absolute value wraps, so r =
// -2147483648 stays -2147483648.
constexpr std::array<IntegerAssignment, 12> kIntegerAssignments{{
    [](const IntegerStep& s) { return s.r; },
    [](const IntegerStep& s) { return ClampToBillions(static_cast<std::int64_t>(s.t) + s.r); },
    [](const IntegerStep& s) { return ClampToBillions(static_cast<std::int64_t>(s.t) - s.r); },
    [](const IntegerStep& s) { return ClampToBillions(static_cast<std::int64_t>(s.t) * s.r); },
    [](const IntegerStep& s) { return WrappedQuotient(s.t, s.r); },
    [](const IntegerStep& s) { return WrappedRemainder(s.t, s.r); },
    [](const IntegerStep& s) { return std::max(s.t, s.r); },
    [](const IntegerStep& s) { return std::min(s.t, s.r); },
    [](const IntegerStep& s) { return Wrap(std::llabs(static_cast<std::int64_t>(s.r))); },
    [](const IntegerStep& s) { return GeneralAngle(s.operands); },
    [](const IntegerStep& s) { return Sine(s.r); },
    [](const IntegerStep& s) { return Cosine(s.r); },
}};

struct RealStep {
    std::int32_t t;
    double r;
    const VariableOperands& operands;
};
// Low 32 bits of trunc(r): where no clamp follows.
std::int32_t TruncatedLow(double r) {
    return Wrap(Truncate(r));
}
// The remainder by trunc(r); an r of exactly 0 divides by 1, and any other r whose truncation
// is 0 (strictly between -1 and 1) gives 0.
std::int32_t RealRemainder(std::int32_t t, double r) {
    if (r == 0.0)
        return 0;
    // The divisor is trunc(r): t = 7, r = 3.9 gives 7 % 3 = 1, while t = -7 gives -1, the sign
    // following t.
    const std::int64_t divisor = Truncate(r);
    if (divisor == 0)
        return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(t) % divisor);
}
// Tests the truncated factor first. t = 1000000, r = 3000.7 saturates to 2000000000, which is
// returned. Otherwise the product with the real r is truncated, so t = 3, r = 2.5 gives 7 rather
// than 6.
std::int32_t RealMultiply(std::int32_t t, double r) {
    // trunc(r) is kept within 2^31: beyond, any t other than 0 reaches a bound anyway.
    const std::int64_t factor = std::clamp<std::int64_t>(Truncate(r), -(1LL << 31), 1LL << 31);
    const std::int32_t bounded = ClampToBillions(t * factor);
    if (bounded == 2000000000 || bounded == -2000000000)
        return bounded;
    return ClampToBillions(Truncate(t * r));
}
using RealAssignment = std::int32_t (*)(const RealStep&);
// Real counterparts of the integer assignments. Max and min compare t with the real r, so t = 2, r
// = 2.5 stores trunc(2.5) = 2 for max. The absolute value caps the truncation at -INT64_MAX so
// llabs never receives INT64_MIN, and division by an r of exactly 0 divides by 1.
constexpr std::array<RealAssignment, 12> kRealAssignments{{
    [](const RealStep& s) { return TruncatedLow(s.r); },
    [](const RealStep& s) { return ClampToBillions(Truncate(s.t + s.r)); },
    [](const RealStep& s) { return ClampToBillions(Truncate(s.t - s.r)); },
    [](const RealStep& s) { return RealMultiply(s.t, s.r); },
    [](const RealStep& s) { return TruncatedLow(s.t / (s.r == 0.0 ? 1.0 : s.r)); },
    [](const RealStep& s) { return RealRemainder(s.t, s.r); },
    [](const RealStep& s) { return s.t < s.r ? TruncatedLow(s.r) : s.t; },
    [](const RealStep& s) { return s.t > s.r ? TruncatedLow(s.r) : s.t; },
    [](const RealStep& s) { return Wrap(std::llabs(std::max(Truncate(s.r), -INT64_MAX))); },
    [](const RealStep& s) { return GeneralAngle(s.operands); },
    [](const RealStep& s) { return Sine(s.r); },
    [](const RealStep& s) { return Cosine(s.r); },
}};

using WrappedCalculation = std::int32_t (*)(std::int32_t, std::int32_t);
// No clamps here: 2000000000 + 2000000000 wraps to -294967296. Division and remainder still treat
// a zero B as 1 inside WrappedQuotient and WrappedRemainder.
constexpr std::array<WrappedCalculation, 7> kWrappedCalculations{{
    [](std::int32_t a, std::int32_t b) { return Wrap(static_cast<std::int64_t>(a) + b); },
    [](std::int32_t a, std::int32_t b) { return Wrap(static_cast<std::int64_t>(a) - b); },
    [](std::int32_t a, std::int32_t b) { return Wrap(static_cast<std::int64_t>(a) * b); },
    [](std::int32_t a, std::int32_t b) { return WrappedQuotient(a, b); },
    [](std::int32_t a, std::int32_t b) { return WrappedRemainder(a, b); },
    [](std::int32_t a, std::int32_t b) { return a & b; },
    [](std::int32_t a, std::int32_t b) { return RandomBetween(a, b); },
}};

// Carries A and B as plain values, so the angle reads B unchanged.
struct WrappedStep {
    std::int32_t t;
    std::int32_t r;
    std::int32_t a;
    std::int32_t b;
};
using WrappedAssignment = std::int32_t (*)(const WrappedStep&);
constexpr std::array<WrappedAssignment, 12> kWrappedAssignments{{
    [](const WrappedStep& s) { return s.r; },
    [](const WrappedStep& s) { return Wrap(static_cast<std::int64_t>(s.t) + s.r); },
    [](const WrappedStep& s) { return Wrap(static_cast<std::int64_t>(s.t) - s.r); },
    [](const WrappedStep& s) { return Wrap(static_cast<std::int64_t>(s.t) * s.r); },
    [](const WrappedStep& s) { return WrappedQuotient(s.t, s.r); },
    [](const WrappedStep& s) { return WrappedRemainder(s.t, s.r); },
    [](const WrappedStep& s) { return std::max(s.t, s.r); },
    [](const WrappedStep& s) { return std::min(s.t, s.r); },
    [](const WrappedStep& s) { return Wrap(std::llabs(static_cast<std::int64_t>(s.r))); },
    // The real-valued -B: a B of 0 gives -0, one tenth below the general path's angle.
    [](const WrappedStep& s) {
        const double y = -static_cast<double>(s.b);
        // Adds 3600 before truncating, where the general path truncates first. A = -5, B = 0 gives
        // atan2(-0.0, -5) of about -1800.00000005 tenths, so the result is 1799 here against 1800
        // there. Any negative angle with a fraction lands one lower in the same way: -450.3 gives
        // 3149 here and 3150 there.
        return static_cast<std::int32_t>(Truncate(std::atan2(y, s.a) / kPi * 1800 + 3600) % 3600);
    },
    [](const WrappedStep& s) { return Sine(s.r); },
    [](const WrappedStep& s) { return Cosine(s.r); },
}};

// Rejects negative codes and codes at or past the table's size.
template <typename Table>
bool InTable(const Table& table, int code) {
    return code >= 0 && static_cast<std::size_t>(code) < table.size();
}

}  // namespace

// The division runs in 64 bits, so -2147483648 / -1 gives 2^31, which Wrap returns to -2147483648.
std::int32_t WrappedQuotient(std::int32_t a, std::int32_t b) {
    if (b == 0)
        b = 1;
    return Wrap(static_cast<std::int64_t>(a) / b);
}

std::int32_t WrappedRemainder(std::int32_t a, std::int32_t b) {
    if (b == 0)
        b = 1;
    // The remainder is taken in 64 bits, so -2147483648 % -1 gives 0 without trapping; the result
    // takes the sign of a.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(a) % b);
}

// May set operands.b to 1, through the division and remainder entries.
std::int32_t CalculateInteger(int calculation, VariableOperands& operands) {
    return InTable(kIntegerCalculations, calculation) ? kIntegerCalculations[calculation](operands)
                                                      : 0;
}

double CalculateReal(int calculation, VariableOperands& operands) {
    return InTable(kRealCalculations, calculation) ? kRealCalculations[calculation](operands) : 0.0;
}

// Unknown assignment codes return no value, so the caller stores nothing.
std::optional<std::int32_t> AssignInteger(int assignment, std::int32_t t, std::int32_t r,
                                          const VariableOperands& operands) {
    if (!InTable(kIntegerAssignments, assignment))
        return std::nullopt;
    return kIntegerAssignments[assignment]({t, r, operands});
}

std::optional<std::int32_t> AssignReal(int assignment, std::int32_t t, double r,
                                       const VariableOperands& operands) {
    if (!InTable(kRealAssignments, assignment))
        return std::nullopt;
    return kRealAssignments[assignment]({t, r, operands});
}

std::int32_t CalculateWrapped(int calculation, std::int32_t a, std::int32_t b) {
    return InTable(kWrappedCalculations, calculation) ? kWrappedCalculations[calculation](a, b) : 0;
}

std::optional<std::int32_t> AssignWrapped(int assignment, std::int32_t t, std::int32_t r,
                                          std::int32_t a, std::int32_t b) {
    if (!InTable(kWrappedAssignments, assignment))
        return std::nullopt;
    return kWrappedAssignments[assignment]({t, r, a, b});
}

}  // namespace game
