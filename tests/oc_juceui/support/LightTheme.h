#pragma once

#include <oc_juceui/general/OVLookAndFeelLight.h>

#include <gtest/gtest.h>

#include <common/GuiTestSupport.h>

namespace orvane_test
{
/** The application's palette, installed as JUCE's default look-and-feel before the first test, as the
    application does at start-up. */
oc::OVLookAndFeelLight& lightTheme();

/** A component's pixels as the screen would show them. */
juce::Image snapshot(juce::Component&);

/** A drawable drawn into a transparent image of that size, fitted and centred. */
juce::Image renderDrawable(const juce::Drawable&, int width, int height);

/** The number of pixels within a small tolerance of that opaque colour. */
int countPixels(const juce::Image&, juce::Colour, int tolerance = 6);

/** The number of pixels that are not fully transparent. */
int countVisiblePixels(const juce::Image&);

/** True when both images have the same size and pixels. */
bool samePixels(const juce::Image&, const juce::Image&);

/** The contrast ratio of a (possibly translucent) foreground drawn on a background, itself drawn on
    underneath when translucent, as the web's contrast guidelines define it (1 to 21). */
double contrastRatio(juce::Colour foreground, juce::Colour background, juce::Colour underneath);

/** The least ratio at which text reads, and at which a control's boundary or mark stands out. */
constexpr double readableTextContrast = 4.5, visibleMarkContrast = 3.0;
} // namespace orvane_test

