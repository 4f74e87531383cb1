#include "LightTheme.h"

namespace orvane_test
{
namespace
{
// Outside a JUCE application, JUCE leaves Xlib's default error handler in place, and that one exits on
// the harmless errors of a server without a window manager (Xvfb). Counted as a standalone application,
// the tests get JUCE's own handlers, as the program does.
const bool standalone = []
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    return true;
}();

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
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        theme.reset();
    }
    std::unique_ptr<oc::OVLookAndFeelLight> theme;
};

LightThemeEnvironment* const environment =
    static_cast<LightThemeEnvironment*>(::testing::AddGlobalTestEnvironment(new LightThemeEnvironment));
} // namespace

oc::OVLookAndFeelLight& lightTheme()
{
    return *environment->theme;
}

juce::Image snapshot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), false, 1.0f);
}

juce::Image renderDrawable(const juce::Drawable& d, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    d.drawWithin(g, juce::Rectangle<float>((float) width, (float) height), juce::RectanglePlacement::centred,
                 1.0f);
    return image;
}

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
} // namespace orvane_test

namespace orvane_test
{
bool pumpUntil(const std::function<bool()>& condition, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

void pumpFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

bool isAnythingAnimating()
{
    return juce::Desktop::getInstance().getAnimator().isAnimating();
}
} // namespace orvane_test
