#include "pavmap/colour/cielab.h"

#include <array>
#include <cmath>

namespace pavmap {

namespace {

// sRGB's transfer function undone: the linear light of each 8-bit level.
const std::array<double, 256>& linearLevels() {
    static const std::array<double, 256> levels = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[std::size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return levels;
}

// CIELab's companding of X/Xn, Y/Yn and Z/Zn.
double labF(double t) {
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
}

constexpr double pi = 3.14159265358979323846;
double radians(double degrees) { return degrees * (pi / 180.0); }

// The hue angle of (a, b) in degrees, from 0 up to 360; 0 for a grey.
double hueDegrees(double a, double b) {
    if (a == 0 && b == 0) return 0;
    const double h = std::atan2(b, a) * (180.0 / pi);
    return h < 0 ? h + 360 : h;
}

double pow7(double x) {
    const double x2 = x * x, x3 = x2 * x;
    return x3 * x3 * x;
}

Lab labOfLinear(double r, double g, double b) {
    // Linear sRGB to CIE XYZ, each divided by D65's white (the sums of the rows).
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.9504700;
    const double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) / 1.0000001;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.0888300;
    const double fx = labF(x), fy = labF(y), fz = labF(z);
    return {float(116 * fy - 16), float(500 * (fx - fy)), float(200 * (fy - fz))};
}

}  // namespace

Linear linearLight(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8) {
    const auto& linear = linearLevels();
    return {float(linear[r8]), float(linear[g8]), float(linear[b8])};
}

Lab cielab(const Linear& light) { return labOfLinear(light.r, light.g, light.b); }

Lab cielab(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8) {
    const auto& linear = linearLevels();
    return labOfLinear(linear[r8], linear[g8], linear[b8]);
}

// The CIEDE2000 formula as the CIE published it: a is stretched for colours
// of low chroma, then lightness, chroma and hue differences are weighed by
// where the pair lies, with a term that turns the blues' ellipses.
double ciede2000(const Lab& x, const Lab& y) {
    const double L1 = x.L, a1 = x.a, b1 = x.b, L2 = y.L, a2 = y.a, b2 = y.b;
    const double meanC = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
    const double G = 0.5 * (1 - std::sqrt(pow7(meanC) / (pow7(meanC) + pow7(25))));
    const double a1p = (1 + G) * a1, a2p = (1 + G) * a2;
    const double C1 = std::hypot(a1p, b1), C2 = std::hypot(a2p, b2);
    const double h1 = hueDegrees(a1p, b1), h2 = hueDegrees(a2p, b2);

    const double dL = L2 - L1, dC = C2 - C1;
    double dh = 0;
    if (C1 * C2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        else if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(C1 * C2) * std::sin(radians(dh / 2));

    const double Lp = (L1 + L2) / 2, Cp = (C1 + C2) / 2;
    double hp = h1 + h2;
    if (C1 * C2 != 0) {
        if (std::fabs(h1 - h2) <= 180) hp /= 2;
        else hp = hp < 360 ? (hp + 360) / 2 : (hp - 360) / 2;
    }
    const double T = 1 - 0.17 * std::cos(radians(hp - 30)) + 0.24 * std::cos(radians(2 * hp)) +
                     0.32 * std::cos(radians(3 * hp + 6)) - 0.20 * std::cos(radians(4 * hp - 63));
    const double dTheta = 30 * std::exp(-((hp - 275) / 25) * ((hp - 275) / 25));
    const double RC = 2 * std::sqrt(pow7(Cp) / (pow7(Cp) + pow7(25)));
    const double SL = 1 + 0.015 * (Lp - 50) * (Lp - 50) / std::sqrt(20 + (Lp - 50) * (Lp - 50));
    const double SC = 1 + 0.045 * Cp;
    const double SH = 1 + 0.015 * Cp * T;
    const double RT = -std::sin(radians(2 * dTheta)) * RC;
    const double l = dL / SL, c = dC / SC, h = dH / SH;
    return std::sqrt(l * l + c * c + h * h + RT * c * h);
}

// CIEDE2000 weighs a change of hue by the chroma of both colours, so a grey,
// whose chroma is 0, costs a muted colour only its chroma: for the dark and
// muted colours that this palette has no close entry for, a grey or an entry
// of another hue comes out nearest, though a person picks the entry of the
// same hue that is a little farther (slate 505A6E goes to grey 555555, not to
// the blue 005D9E; hunter green 283C28 to teal 004141, not to green 044100).
// So a colour of some chroma pays for the hue it loses: up to 1.5 times its
// chroma past 6 (below that it is as good as grey) for an opposite hue, half
// of that for a grey, whose hue is none. Greys and near-greys choose by
// CIEDE2000 alone.
double choiceDifference(const Lab& colour, const Lab& entry) {
    const double d = ciede2000(colour, entry);
    const double chroma = std::hypot(colour.a, colour.b);
    constexpr double greyChroma = 6, weight = 1.5;
    if (chroma <= greyChroma) return d;
    const double entryChroma = std::hypot(entry.a, entry.b);
    // (1 - cos Δh) / 2: 0 for the same hue, 1 for the opposite one; 1/2 for a grey.
    const double lost = entryChroma < 1 ? 0.5
                                        : (1 - (colour.a * entry.a + colour.b * entry.b) /
                                                   (chroma * entryChroma)) / 2;
    return d + weight * (chroma - greyChroma) * lost;
}

}  // namespace pavmap
