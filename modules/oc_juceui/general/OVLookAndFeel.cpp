/*
 * Fills the colour table that JUCE's widgets look up and paints the parts particular to this
 * theme: the main background, the dialog title line and image buttons. The constructor writes a
 * first set of entries from fixed values and the theme's own getters, then applyColors writes the
 * rest and replaces some of the first. The drawing code later reads the table by colour id, so a
 * shade changed in a getter reaches the widgets when an instance is constructed. The icon factory
 * is one shared object that lives apart from the instances.
 */
#include <oc_juceui/general/OVLookAndFeel.h>

#include <oc_basics/resources/Resources.h>
#include <oc_juceui/general/OVIcons.h>

namespace oc
{
// The pointer is never null, and the caller must not delete it.
const OVIcons* OVLookAndFeel::getIcons()
{
    // Built on the first call and kept until the program ends, so pointers handed out earlier stay
    // valid.
    static const OVIcons icons;
    return &icons;
}

OVLookAndFeel::OVLookAndFeel()
{
    // Getters called in a constructor resolve to this class's versions, so a subclass that
    // overrides one must set the dependent entries again itself.
    setColour(juce::AlertWindow::backgroundColourId, juce::Colour(242, 237, 228));
    setColour(juce::AlertWindow::textColourId, getDialogPrimaryTextColour());
    setColour(mainBackgroundColourId, getBackgroundColor());
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour(headerButtonTextColourId, juce::Colour(48, 48, 48));
    setColour(juce::DrawableButton::textColourId, juce::Colour(80, 80, 80));
    setColour(juce::DrawableButton::textColourOnId, juce::Colour(255, 255, 255));
    setColour(juce::DrawableButton::backgroundOnColourId, highlight());
    setColour(juce::Slider::trackColourId, getTitlebarButtonNormalFillColour());
    setColour(juce::Slider::thumbColourId, getPrimaryHeaderColour());
    setColour(juce::ScrollBar::thumbColourId, getScrollbarColour());
    // Must come last: the slider track set above to 180,181,180 ends up as 106,106,106.
    applyColors();
}

void OVLookAndFeel::applyColors()
{
    setColour(juce::Slider::trackColourId, juce::Colour(106, 106, 106));
    setColour(juce::Slider::thumbColourId, getPrimaryHeaderColour());
    setColour(juce::TextEditor::outlineColourId, controlOutline());
    setColour(juce::TextEditor::focusedOutlineColourId, controlOutline());
    setColour(juce::TextButton::textColourOffId, juce::Colour(45, 44, 45));
    // On the green of a toggled button, dark text would not read: the lightest shade of the text grey.
    setColour(juce::TextButton::textColourOnId, getHighlightTextColour());
    setColour(juce::Label::textColourId, juce::Colour(221, 221, 221));
    setColour(juce::TooltipWindow::backgroundColourId, juce::Colour(242, 237, 228));
    setColour(juce::TooltipWindow::textColourId, juce::Colour(64, 64, 64));
    setColour(juce::ComboBox::textColourId, getPrimaryTextColor());
    // Editors and combo boxes stand on the dark panels with the light text, not on JUCE's white.
    setColour(juce::ComboBox::backgroundColourId, getBackgroundColour2());
    setColour(juce::ComboBox::outlineColourId, controlOutline());
    setColour(juce::ComboBox::buttonColourId, controlOutline());
    setColour(juce::ComboBox::arrowColourId, getSecondaryTextColor());
    setColour(juce::TextEditor::textColourId, getPrimaryTextColor());
    setColour(juce::TextEditor::backgroundColourId, getBackgroundColour2());
    setColour(juce::TextEditor::highlightColourId, getHighlightBackgroundColour());
    setColour(juce::TextEditor::highlightedTextColourId, getHighlightTextColour());
    setColour(juce::CaretComponent::caretColourId, getCaretColour());
    setColour(juce::PopupMenu::textColourId, juce::Colour(40, 39, 40));
    setColour(juce::PopupMenu::highlightedTextColourId, getHighlightTextColour());
    setColour(juce::PopupMenu::backgroundColourId, juce::Colours::white);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, getHighlightBackgroundColour());
}

void OVLookAndFeel::prepareImageButton(juce::ImageButton& button, const juce::String& name)
{
    // A file that cannot be read as an image gives an invalid image, and the button then shows
    // nothing.
    const auto image = juce::ImageCache::getFromFile(Resources::ResourcePathFromName(name));
    // The transparent overlays leave the image untinted in all states, and the final 0 makes the
    // whole button area clickable, including see-through pixels.
    button.setImages(false, true, true, image, 1.0f, juce::Colours::transparentBlack, image, 1.0f,
                     juce::Colours::transparentBlack, image, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

void OVLookAndFeel::drawMainBackground(juce::Component& mainPanel, juce::Graphics& g, int width, int height,
                                       bool showImage, const juce::Image& image)
{
    // An invalid image falls through to the plain colour, so the panel is painted either way.
    if (showImage && image.isValid())
    {
        // Black lies under the image and shows through where its pixels are translucent.
        g.fillAll(juce::Colours::black);
        // Keeps the proportions and covers the panel: a 100x100 image on a 200x100 panel is scaled
        // to 200x200, and the surplus height falls outside.
        g.drawImage(image, juce::Rectangle<float>(0.0f, 0.0f, (float) width, (float) height),
                    juce::RectanglePlacement::fillDestination);
        return;
    }
    // With false, parents are not searched: the panel's own colour counts first, then its
    // look-and-feel's.
    g.setColour(mainPanel.findColour(mainBackgroundColourId, false));
    g.fillRect(0, 0, width, height);
}

void OVLookAndFeel::drawDialogTitleSeparator(juce::Graphics& g, int y, int width, int height)
{
    const auto line = [&](juce::Colour colour, float lineY)
    {
        // Both ends share one y, so the colour changes only from left to right and the height has
        // no effect on the look.
        juce::ColourGradient gradient(colour.withAlpha(0.0f), 0.0f, (float) height, colour.withAlpha(0.0f),
                                      (float) width, (float) height, false);
        // Full strength in the middle, fading out towards both edges.
        gradient.addColour(0.5, colour);
        g.setGradientFill(gradient);
        g.fillRect(juce::Rectangle<float>(0.0f, lineY, (float) width, 0.5f));
    };
    // Two half-pixel lines touch and end at y: for y = 40 the grey covers 39 to 39.5 and the white
    // 39.5 to 40, which gives an engraved edge.
    line(juce::Colour(96, 96, 96), (float) y - 1.0f);
    line(juce::Colours::white, (float) y - 0.5f);
}
} // namespace oc
