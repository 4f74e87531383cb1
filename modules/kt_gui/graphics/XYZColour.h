#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kt
{
/** A colour in CIE XYZ (X, Y, Z on the 0 to 100 scale, sRGB with the D65 white point), with alpha. */
class XYZColour
{
public:
    XYZColour() = default;
    XYZColour(float x, float y, float z, float a = 1.0f) : X(x), Y(y), Z(z), alpha(a) {}
    explicit XYZColour(juce::Colour);

    static XYZColour from(juce::Colour c) { return XYZColour(c); }
    juce::Colour toRGB() const;

    float X = 0, Y = 0, Z = 0, alpha = 0;
};

/** A colour in CIE L*a*b* (L 0 to 100), with alpha: lightness can be changed without shifting the hue. */
class LabColour
{
public:
    LabColour() = default;
    LabColour(float l, float aa, float bb, float a = 1.0f) : L(l), a(aa), b(bb), alpha(a) {}
    explicit LabColour(juce::Colour c) : LabColour(XYZColour(c)) {}
    explicit LabColour(const XYZColour&);

    static LabColour from(const XYZColour& xyz) { return LabColour(xyz); }
    XYZColour toXYZ() const;
    juce::Colour toRGB() const { return toXYZ().toRGB(); }

    LabColour withLuminance(float luminance) const;
    /** Lightness moved by amount × 100. */
    LabColour withAddedLuminance(float amount) const;
    LabColour withMultipliedColour(float factor) const;

    float L = 0, a = 0, b = 0, alpha = 0;
};
} // namespace kt
