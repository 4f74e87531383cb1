/*
 * Draws one result with its texts and a strip of buttons, and turns clicks into calls on the
 * panel, its list view, the library or the transport. Construction and theme changes run through
 * lookAndFeelChanged(), which refills the texts, then the play state, and ends in the layout.
 * Later the panel's notifications enter that chain partway: a changed entry at update(), an
 * activated source at updatePlayUI(). What Play and Add do is left to the subclass.
 */
#include <oc_juceui/library/DirectoryResultRow.h>

#include <oc_juceui/general/CurrentSource.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_data/personal/OVPersonalRadio.h>

#include <oc_basics/resources/Resources.h>

#include <map>

namespace oc
{
namespace
{
constexpr int kindPersonalRadio = OVPersonalRadio::nodeKind;
}

DirectoryResultRow::DirectoryResultRow(DirectoryResultsPanel& p, const OVListView::Entry& e,
                                       bool withStationParts)
    : panel(p), entry(e), stationParts(withStationParts)
{
    title.addListener(this);
    addAndMakeVisible(title);
    for (auto* label : {&description1, &description2})
    {
        // Clicks on the descriptions fall through to the row; only the title opens the entry.
        label->setInterceptsMouseClicks(false, false);
        addChildComponent(*label);
    }
    description1.setVisible(true);
    description2.setVisible(stationParts);
    separator.setInterceptsMouseClicks(false, false);
    addChildComponent(separator);
    separator.setVisible(stationParts);

    for (auto* button : {&playButton, &favoriteButton, &addButton, &deleteButton})
    {
        button->addListener(this);
        addChildComponent(*button);
    }
    playButton.setVisible(true);
    favoriteButton.setVisible(true);
    // deleteButton is still hidden here. Its visibility depends on what is playing and is set by
    // updatePlayUI(), which the lookAndFeelChanged() call below reaches.
    addButton.setVisible(stationParts);
    // One strip: the inner edges are joined.
    playButton.setConnectedEdges(juce::Button::ConnectedOnRight);
    favoriteButton.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    addButton.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    deleteButton.setConnectedEdges(juce::Button::ConnectedOnLeft);

    panel.addListener(this);
    lookAndFeelChanged();
}

DirectoryResultRow::~DirectoryResultRow()
{
    // Hidden first, the children go without asking the window system whether the window is minimised,
    // which on X is a round trip per child.
    setVisible(false);
    panel.removeListener(this);
}

// The panel's look and feel is used because the row has no parent yet while its constructor runs,
// and its own lookup would then give the default one. Null when the theme is of another type;
// callers then skip styling and layout.
OVLookAndFeelBase* DirectoryResultRow::theme() const
{
    return dynamic_cast<OVLookAndFeelBase*>(&panel.getLookAndFeel());
}

// Null when the entry has no node or its payload is not a track source; the play state then stays
// "Play" and the strip's buttons do nothing.
OVTrackSource* DirectoryResultRow::getSource() const
{
    auto node = entry.getIOVNode();
    return node != nullptr ? dynamic_cast<OVTrackSource*>(node->getData().get()) : nullptr;
}

void DirectoryResultRow::lookAndFeelChanged()
{
    if (auto* lf = theme())
    {
        title.setFont(lf->getTertiaryHeaderFont());
        title.setColour(OVLookAndFeelBase::labelButtonTextColourId, lf->getTertiaryHeaderColour());
        // A scale of 1 keeps a long name from being squeezed; it is cut off instead.
        title.setMinimumHorizontalScale(1.0f);
        title.setBorderSize({});
        title.setClickable(true);
        lf->prepareLabel(description1, lf->getRegularTextFont(), lf->getSecondaryTextColor());
        lf->prepareLabel(description2, lf->getRegularTextFont(), lf->getSecondaryTextColor());
        for (auto* button : {&playButton, &favoriteButton, &addButton, &deleteButton})
        {
            lf->prepareSecondaryTextButton(*button, lf->getRegularSmallTextFont());
            button->getLabel().setJustificationType(juce::Justification::centred);
        }
    }
    // The icons are drawn in the theme's colour and the widths follow its fonts, so both are made
    // again after a switch.
    update(entry);
}

void DirectoryResultRow::setIcon(DrawableTextButton& button, const juce::String& icon,
                                 const juce::String& text)
{
    if (auto* lf = theme())
    {
        // Every row shows the same few icons: each is drawn once per colour (the buttons keep copies).
        static std::map<std::pair<juce::String, juce::uint32>, std::unique_ptr<juce::Drawable>> made;
        // The colour is part of the key, so a palette switch draws new icons rather than reusing
        // those in the old colour.
        const auto colour = lf->getSecondaryTextColor();
        auto& image = made[{icon, colour.getARGB()}];
        if (image == nullptr)
            image = lf->createIcon(icon, juce::Colours::transparentBlack, colour);
        // One image serves every state: the button falls back to it for over, down, disabled and on.
        button.getIcon().setImages(image.get());
    }
    button.getLabel().setText(Resources::Translate(text), juce::dontSendNotification);
    // The icon's side follows the button's height, which the first fit sets from the font.
    button.sizeToFitContent();
    button.sizeToFitContent();
}

// The play button comes last because updatePlayUI() also lays out the row, which needs the final
// texts and button widths.
void DirectoryResultRow::update(const OVListView::Entry& e)
{
    title.setButtonText(e.getName());
    description1.setText(e.getDescription1(), juce::dontSendNotification);
    description2.setText(e.getDescription2(), juce::dontSendNotification);
    setIcon(favoriteButton, "favoriteoff", e.getIsFavorite() ? "Unfavorite" : "Favorite");
    setIcon(addButton, "pluslight", "Add station to personal radio");
    setIcon(deleteButton, "deletelight", "Delete");
    updatePlayUI(CurrentSource::of(panel.getCoreView().getCore()));
}

void DirectoryResultRow::updatePlayUI(const OVTrackSource::Ptr& current)
{
    auto* own = getSource();
    // Sources are compared by identity. The null check matters: without it, a row without a source
    // would show "Stop" whenever nothing plays.
    const bool playing = own != nullptr && own == current.get();
    setIcon(playButton, playing ? "stopoutlined" : "playoutlined", playing ? "Stop" : "Play");
    // The source that plays cannot be deleted from its row (its header does not offer it either).
    deleteButton.setVisible(!playing);
    // "Stop" and "Play" can differ in width and Delete may have come or gone, so the strip is
    // placed again.
    resized();
}

void DirectoryResultRow::paint(juce::Graphics& g)
{
    if (auto* lf = theme())
    {
        g.setColour(lf->getSeparatorColour());
        // The line lies 16 above the bottom edge, at y 104 in a row 120 high, leaving a gap before
        // the next row.
        g.drawHorizontalLine(getHeight() - 16, 20.0f, (float) getWidth() - 20.0f);
    }
}

void DirectoryResultRow::resized()
{
    auto* lf = theme();
    if (lf == nullptr)
        return;
    const int w = getWidth();
    const int t = (int) std::ceil(title.getFont().getHeight());
    const int l = (int) std::ceil(description1.getFont().getHeight());
    title.setBounds(20, 0, juce::jmin(lf->getWidthToFitText(title), w - 40), t);
    if (stationParts)
    {
        const int second = lf->getWidthToFitText(description2);
        // When room is short the first description gives way, down to nothing, while the second
        // keeps its full width. With w 400 and texts 120 and 80 wide, first stays 120, the
        // separator starts at 140 and the second text at 150.
        const int first = juce::jmax(0, juce::jmin(lf->getWidthToFitText(description1), w - second - 10));
        description1.setBounds(20, t + 4, first, l);
        separator.setBounds(20 + first, t + 4, 10, l);
        description2.setBounds(30 + first, t + 4, second, l);
    }
    else
    {
        description1.setBounds(20, t + 4, juce::jmin(lf->getWidthToFitText(description1), w - 40), l);
    }
    // Only visible buttons advance x, so a hidden Add or Delete leaves no gap: widths 70 and 90
    // put the first three visible buttons at 20, 90 and 180.
    int x = 20;
    for (auto* button : {&playButton, &favoriteButton, &addButton, &deleteButton})
        if (button->isVisible())
        {
            button->setTopLeftPosition(x, t + l + 16);
            x += button->getWidth();
        }
}

// The title needs only the list view, so it is handled before the source check; the strip's
// buttons all need a source.
void DirectoryResultRow::buttonClicked(juce::Button* button)
{
    auto view = panel.getListView();
    if (button == &title)
    {
        if (view != nullptr)
            view->selectNode(entry.getIOVNode());
        return;
    }
    OVTrackSource::Ptr source = getSource();
    if (source == nullptr)
        return;
    auto& core = panel.getCoreView().getCore();
    if (button == &playButton)
    {
        if (source == CurrentSource::of(core))
        {
            if (auto* transport = core.getTransport())
            {
                // The request is opened before stopping. An activation announced during stop()
                // would otherwise find none open, be ignored by the panel's count, and leave the
                // busy signal on.
                panel.activationStarted();
                transport->stop();
            }
        }
        else
        {
            // No request is opened here for Play; an implementation of startPlaying() must call
            // activationStarted() itself if the busy signal is to cover it.
            startPlaying();
        }
    }
    else if (button == &favoriteButton)
    {
        if (auto library = panel.getLibrary())
            library->toggleFavorite(source);
    }
    else if (button == &addButton)
    {
        addToPersonalRadio();
    }
    else if (button == &deleteButton)
    {
        confirmDelete();
    }
}

// Does nothing without a source or a library. The callback holds both itself and never touches the
// row, which may be gone by the time the user answers.
void DirectoryResultRow::confirmDelete()
{
    OVTrackSource::Ptr source = getSource();
    auto library = panel.getLibrary();
    if (source == nullptr || library == nullptr)
        return;
    const auto message = source->getKind() == kindPersonalRadio ? "Delete Confirm Personal Radio"
                                                                : "Delete Confirm Internet Radio";
    // The answer deletes what was asked about, even when a refresh rebuilt the rows meanwhile.
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::QuestionIcon)
                                     .withTitle(Resources::Translate("Delete ") + source->getName())
                                     .withMessage(Resources::Translate(message))
                                     .withButton(Resources::Translate("Yes"))
                                     .withButton(Resources::Translate("No"))
                                     .withAssociatedComponent(&deleteButton),
                                 [library, source](int result)
                                 {
                                     // Yes, the first button, answers 1; with another result the
                                     // source is kept.
                                     if (result == 1)
                                         library->deleteTrackSource(source);
                                 });
}

// Entries are matched by address, not content. The row holds a reference, so the entry must
// outlive it.
void DirectoryResultRow::onNavigationTreeNodeChanged(const OVListView::Entry& changed)
{
    if (&changed == &entry)
        update(entry);
}

// The node is ignored and each listening row compares the source with its own, so the row that was
// playing returns to "Play" as the new one turns to "Stop".
void DirectoryResultRow::onNavigationTreeTrackSourceActivated(IOVNode::Ptr, OVTrackSource::Ptr source)
{
    updatePlayUI(source);
}
} // namespace oc
