/*
 * Installs the light look-and-feel as JUCE's default for the whole test run and provides helpers
 * that check drawing by its pixels. Components and drawables are rendered into images, which can
 * then be searched for a colour, checked for anything drawn or compared with each other. The theme
 * exists only between the environment's set-up and tear-down, so lightTheme() may be called only
 * while tests run.
 */
#include "LightTheme.h"

#include <cmath>

namespace orvane_test
{
namespace
{
class LightThemeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        theme = std::make_unique<oc::OVLookAndFeelLight>();
        juce::LookAndFeel::setDefaultLookAndFeel(theme.get());
    }
    void TearDown() override
    {
        // The default is cleared before the theme is destroyed, otherwise JUCE would keep a
        // pointer to a deleted object.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        theme.reset();
    }
    std::unique_ptr<oc::OVLookAndFeelLight> theme;
};

// Registered during static initialisation, before the tests start. GoogleTest owns the object and
// deletes it, so this pointer must never be deleted here.
LightThemeEnvironment* const environment =
    static_cast<LightThemeEnvironment*>(::testing::AddGlobalTestEnvironment(new LightThemeEnvironment));
} // namespace

oc::OVLookAndFeelLight& lightTheme()
{
    return *environment->theme;
}

juce::Image snapshot(juce::Component& c)
{
    // Scale 1 gives one image pixel per component unit, so sizes do not depend on the display.
    return c.createComponentSnapshot(c.getLocalBounds(), false, 1.0f);
}

juce::Image renderDrawable(const juce::Drawable& d, int width, int height)
{
    // Cleared to transparent, so any pixel with alpha afterwards was drawn by the drawable.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    d.drawWithin(g, juce::Rectangle<float>((float) width, (float) height), juce::RectanglePlacement::centred,
                 1.0f);
    return image;
}

// Counts nearly opaque pixels whose channels each lie within the tolerance, limits included: with
// 10, a red of 200 matches 190 to 210.
int countPixels(const juce::Image& image, juce::Colour colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (p.getAlpha() > 250 && std::abs(p.getRed() - colour.getRed()) <= tolerance &&
                std::abs(p.getGreen() - colour.getGreen()) <= tolerance &&
                std::abs(p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}

int countVisiblePixels(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
                ++count;
    return count;
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

namespace
{
/** Relative luminance of an opaque colour. */
double luminance(juce::Colour c)
{
    const auto channel = [](juce::uint8 v)
    {
        // Dividing by 255.0 keeps the fraction. A value of 10 gives 0.0392 and takes the linear
        // branch; 11 takes the power curve.
        const auto s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
}
} // namespace

// Flattens the layers from the bottom up, so translucent colours are judged as they appear;
// underneath should be opaque, since luminance ignores alpha. Black on white gives 1.05 / 0.05 =
// 21, equal colours give 1, and swapping light and dark changes nothing.
double contrastRatio(juce::Colour foreground, juce::Colour background, juce::Colour underneath)
{
    const auto back = underneath.overlaidWith(background);
    const auto front = back.overlaidWith(foreground);
    const auto a = luminance(front), b = luminance(back);
    return (juce::jmax(a, b) + 0.05) / (juce::jmin(a, b) + 0.05);
}
} // namespace orvane_test

