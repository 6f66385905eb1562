/*
 * Maps linear progress t from 0 to 1 onto eased progress. ease() handles the end points and the
 * rate, then calls the formula found in a table indexed by EaseKind; reverseEase() and easeName()
 * read the same table. The formulas are pure functions of t and, for the power curves, of a rate,
 * so there is no shared state.
 */
#include "runtime/action/EaseFunctions.h"

#include <cmath>

namespace cf {

namespace {

constexpr double kPiD = 3.14159265358979323846;
// Overshoot of the back curves: about 10 % past the end.
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;

double bounceOut(double t) {
    // Four parabolic arcs of decreasing height, the last ending on 1.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        // Shifts t so that the arc's lowest point lies at 0. For t = 0.5 the shifted value is
        // about -0.045, and the result is 0.015625 + 0.75 = 0.765625.
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// The Out curve turned by half a turn: bounceIn(0.5) is 1 - 0.765625 = 0.234375.
double bounceIn(double t) {
    return 1 - bounceOut(1 - t);
}
double bounceInOut(double t) {
    return t < 0.5 ? bounceIn(t * 2) * 0.5 : bounceOut(t * 2 - 1) * 0.5 + 0.5;
}

// Goes below 0 before rising: t = 0.5 gives about -0.088. Users of the back curves must accept
// values outside 0 to 1.
double backIn(double t) {
    return t * t * ((kBack + 1) * t - kBack);
}
double backOut(double t) {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}
// Each half is a scaled back curve, and both give 0.5 at the middle, so the switch causes no jump.
double backInOut(double t) {
    t *= 2;
    if (t < 1) return t * t * ((kBackInOut + 1) * t - kBackInOut) / 2;
    t -= 2;
    return t * t * ((kBackInOut + 1) * t + kBackInOut) / 2 + 1;
}

// Starts at 2^-10, about 0.001, rather than 0; ease() hides that gap by returning 0 itself.
double expoIn(double t) {
    return std::pow(2.0, 10 * (t - 1));
}
double expoOut(double t) {
    return 1 - std::pow(2.0, -10 * t);
}
double expoInOut(double t) {
    return t < 0.5 ? 0.5 * std::pow(2.0, 10 * (2 * t - 1)) : 0.5 * (2 - std::pow(2.0, -10 * (2 * t - 1)));
}

double sineIn(double t) {
    return 1 - std::cos(t * kPiD / 2);
}
double sineOut(double t) {
    return std::sin(t * kPiD / 2);
}
double sineInOut(double t) {
    return -0.5 * (std::cos(kPiD * t) - 1);
}

double powIn(double t, double r) {
    return std::pow(t, r);
}
// The inverse function of powIn for the same rate: with r = 2, powIn(0.5) is 0.25 and powOut(0.25)
// is 0.5.
double powOut(double t, double r) {
    return std::pow(t, 1 / r);
}
// With r = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875, mirrored around the middle.
double powInOut(double t, double r) {
    t *= 2;
    return t < 1 ? 0.5 * std::pow(t, r) : 1 - 0.5 * std::pow(2 - t, r);
}

struct Curve {
    EaseKind kind;
    const char* name;
    double (*fn)(double t, double rate);
    EaseKind reverse;
};

// Indexed by EaseKind. The lambdas adapt the rate-free curves to one signature.
constexpr Curve kCurves[] = {
    {EaseKind::Linear, "Linear", [](double t, double) { return t; }, EaseKind::Linear},
    {EaseKind::BounceIn, "BounceIn", [](double t, double) { return bounceIn(t); }, EaseKind::BounceOut},
    {EaseKind::BounceOut, "BounceOut", [](double t, double) { return bounceOut(t); }, EaseKind::BounceIn},
    {EaseKind::BounceInOut, "BounceInOut", [](double t, double) { return bounceInOut(t); },
     EaseKind::BounceInOut},
    {EaseKind::BackIn, "BackIn", [](double t, double) { return backIn(t); }, EaseKind::BackOut},
    {EaseKind::BackOut, "BackOut", [](double t, double) { return backOut(t); }, EaseKind::BackIn},
    {EaseKind::BackInOut, "BackInOut", [](double t, double) { return backInOut(t); }, EaseKind::BackInOut},
    {EaseKind::ExponentialIn, "ExponentialIn", [](double t, double) { return expoIn(t); },
     EaseKind::ExponentialOut},
    {EaseKind::ExponentialOut, "ExponentialOut", [](double t, double) { return expoOut(t); },
     EaseKind::ExponentialIn},
    {EaseKind::ExponentialInOut, "ExponentialInOut", [](double t, double) { return expoInOut(t); },
     EaseKind::ExponentialInOut},
    {EaseKind::SineIn, "SineIn", [](double t, double) { return sineIn(t); }, EaseKind::SineOut},
    {EaseKind::SineOut, "SineOut", [](double t, double) { return sineOut(t); }, EaseKind::SineIn},
    {EaseKind::SineInOut, "SineInOut", [](double t, double) { return sineInOut(t); }, EaseKind::SineInOut},
    {EaseKind::In, "In", powIn, EaseKind::In},
    {EaseKind::Out, "Out", powOut, EaseKind::Out},
    {EaseKind::InOut, "InOut", powInOut, EaseKind::InOut},
};

// The assertion compares only the number of rows and relies on InOut being the last kind. A new
// kind needs its row at the same position as its enum value, because the lookup doesn't check the
// kind field.
const Curve& curve(EaseKind kind) {
    static_assert(sizeof(kCurves) / sizeof(kCurves[0]) == static_cast<size_t>(EaseKind::InOut) + 1);
    return kCurves[static_cast<size_t>(kind)];
}

}  // namespace

double ease(EaseKind kind, double t, double rate) {
    // Pin the ends: the formulas reach 0 and 1 only up to rounding (and the exponential ones not at all).
    if (t == 0) return 0;
    if (t == 1) return 1;
    // A rate of 1 makes the power curves linear, and replacing 0 avoids the division by zero in
    // powOut.
    if (rate <= 0) rate = 1;
    return curve(kind).fn(t, rate);
}

// Changes the caller's rate in place: In with rate 2 stays In and the rate becomes 0.5. InOut
// keeps its rate because the curve is symmetric, and the other kinds swap In for Out through the
// table.
EaseKind reverseEase(EaseKind kind, double& rate) {
    // A reversed power curve keeps its kind with the inverse exponent: t^r played backwards is close to
    // t^(1/r), which is what a reversed ease-in of a motion looks like.
    if ((kind == EaseKind::In || kind == EaseKind::Out) && rate > 0) rate = 1 / rate;
    return curve(kind).reverse;
}

const char* easeName(EaseKind kind) {
    return curve(kind).name;
}

}  // namespace cf
