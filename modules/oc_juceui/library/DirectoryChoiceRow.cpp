/*
 * Draws one selectable row of an option column and keeps it in step with the lookup. A click goes
 * through the button's own listener to choose, which a derived class implements. The resulting
 * change comes back through the panel, and update then asks isChosen again and refreshes state,
 * colours, text and icon. The row keeps references to its panel and entry, so both must outlive
 * it.
 */
#include <oc_juceui/library/DirectoryChoiceRow.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
// Does not call update, because isChosen is pure virtual at this point; whoever creates the row
// calls it afterwards.
DirectoryChoiceRow::DirectoryChoiceRow(DirectoryOptionPanel& p, const OVListView::Entry& e, int v)
    : juce::Button("Browse Radio Station Button"), panel(p), entry(e), value(v)
{
    // Label and icon let the mouse through, so a click anywhere on the row reaches the button.
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
    icon.setInterceptsMouseClicks(false, false);
    icon.setEdgeIndent(0);
    // Added hidden; update shows it only when the entry names an icon.
    addChildComponent(icon);
    addListener(this);
    panel.addListener(this);
    panel.addParamsListener(this);
}

DirectoryChoiceRow::~DirectoryChoiceRow()
{
    panel.removeListener(this);
    panel.removeParamsListener(this);
}

void DirectoryChoiceRow::update(const OVListView::Entry& e)
{
    // A notification here would count as a click, call choose and start another query from a mere
    // refresh.
    setToggleState(isChosen(), juce::dontSendNotification);
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&panel.getLookAndFeel());
    if (theme == nullptr)
        return;
    const bool on = getToggleState();
    theme->prepareLabel(label, theme->getRegularTextFont(),
                        on ? theme->getHighlightTextColour() : theme->getPrimaryTextColor());
    label.setText(e.getName(), juce::dontSendNotification);
    const auto iconName = e.getIcon();
    icon.setVisible(iconName.isNotEmpty());
    if (iconName.isNotEmpty())
    {
        auto image = theme->createIcon(iconName, theme->getPrimaryIconNormalFillColour(),
                                       on ? theme->getPrimaryIconOnNormalStrokeColour()
                                          : theme->getPrimaryIconNormalStrokeColour());
        // The button copies the drawable, so the local image may be released afterwards.
        icon.setImages(image.get());
    }
    // Showing or hiding the icon moves the label although the row's size is unchanged, so the
    // layout has to be run by hand.
    resized();
    repaint();
}

void DirectoryChoiceRow::buttonClicked(juce::Button* button)
{
    if (button == this)
        choose();
}

void DirectoryChoiceRow::buttonStateChanged()
{
    // Hover and press change only the background; the state and the texts follow the lookup.
    repaint();
}

void DirectoryChoiceRow::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&panel.getLookAndFeel()))
    {
        juce::Rectangle<int> area(10, 0, getWidth() - 20, getHeight());
        theme->drawNavigationEntryBackground(g, area, isMouseOver, isButtonDown, getToggleState());
    }
}

void DirectoryChoiceRow::resized()
{
    int x = 20;
    if (icon.isVisible())
    {
        // With an icon the label starts at 20 + 28 = 48, leaving 8 pixels after the icon; without
        // one it starts at 20.
        icon.setBounds(20, (getHeight() - 20) / 2, 20, 20);
        x = icon.getWidth() + 28;
    }
    const int h = (int) std::ceil(label.getFont().getHeight());
    // The font height is rounded up so that no text is cut off. In a row 40 high, a height of 15.2
    // gives 16 and y 12; in a row lower than the text, y stops at 0.
    label.setBounds(x, juce::jmax(0, (getHeight() - h) / 2), getWidth() - x - 20, h);
}

void DirectoryChoiceRow::onNavigationTreeNodeChanged(const OVListView::Entry& changed)
{
    // Compares addresses, so the row reacts only to its own entry object and not to another with
    // equal contents.
    if (&changed == &entry)
        update(entry);
}
} // namespace oc
