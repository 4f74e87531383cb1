/*
 * Converts colours between sRGB bytes, XYZ and Lab. The way to Lab undoes the sRGB curve, applies
 * a matrix and compares with the white point; the way back inverts these steps in reverse order.
 * Alpha passes through unchanged.
 */
#include <kt_gui/graphics/XYZColour.h>

#include <cmath>

namespace kt
{
namespace
{
// Returns 0 to 100: byte 128 gives about 21.6.
double linearised(juce::uint8 byte)
{
    const auto v = byte / 255.0;
    return (v > 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92) * 100.0;
}

// Takes 0 to 1, hence the division by 100 in toRGB. Negative values from colours outside sRGB take
// the linear branch, as pow would give NaN.
double companded(double v)
{
    return v > 0.0031308 ? 1.055 * std::pow(v, 1.0 / 2.4) - 0.055 : 12.92 * v;
}

constexpr double whiteX = 95.047, whiteY = 100.0, whiteZ = 108.883;

double labF(double t)
{
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

// Testing the cube switches branches at the same point as labF, where both of its branches give
// about 0.2069.
double labInverse(double f)
{
    const auto cube = f * f * f;
    return cube > 0.008856 ? cube : (f - 16.0 / 116.0) / 7.787;
}
} // namespace

XYZColour::XYZColour(juce::Colour c)
{
    const auto r = linearised(c.getRed()), g = linearised(c.getGreen()), b = linearised(c.getBlue());
    X = (float) (0.4124 * r + 0.3576 * g + 0.1805 * b);
    Y = (float) (0.2126 * r + 0.7152 * g + 0.0722 * b);
    Z = (float) (0.0193 * r + 0.1192 * g + 0.9505 * b);
    alpha = c.getFloatAlpha();
}

juce::Colour XYZColour::toRGB() const
{
    const auto x = X / 100.0, y = Y / 100.0, z = Z / 100.0;
    const auto r = companded(3.2406 * x - 1.5372 * y - 0.4986 * z);
    const auto g = companded(-0.9689 * x + 1.8758 * y + 0.0415 * z);
    const auto b = companded(0.0557 * x - 0.2040 * y + 1.0570 * z);
    return juce::Colour::fromFloatRGBA((float) r, (float) g, (float) b, alpha);
}

LabColour::LabColour(const XYZColour& xyz)
{
    const auto fx = labF(xyz.X / whiteX), fy = labF(xyz.Y / whiteY), fz = labF(xyz.Z / whiteZ);
    L = (float) (116.0 * fy - 16.0);
    a = (float) (500.0 * (fx - fy));
    b = (float) (200.0 * (fy - fz));
    alpha = xyz.alpha;
}

XYZColour LabColour::toXYZ() const
{
    const auto fy = (L + 16.0) / 116.0;
    const auto fx = a / 500.0 + fy;
    const auto fz = fy - b / 200.0;
    return {(float) (whiteX * labInverse(fx)), (float) (whiteY * labInverse(fy)),
            (float) (whiteZ * labInverse(fz)), alpha};
}

LabColour LabColour::withLuminance(float luminance) const
{
    return {juce::jlimit(0.0f, 100.0f, luminance), a, b, alpha};
}

// From L 50, an amount of 0.2 gives 70, and 0.8 stops at 100.
LabColour LabColour::withAddedLuminance(float amount) const
{
    return withLuminance(L + 100.0f * amount);
}

// Scaling a and b alike keeps their ratio, and so the hue, for positive factors; 0 gives a grey.
LabColour LabColour::withMultipliedColour(float factor) const
{
    return {L, a * factor, b * factor, alpha};
}
} // namespace kt
