/*
 * Builds and lays out the header for the playing track, and turns mouse gestures on it into drags
 * and drops of track references. The constructor styles the child controls once; the owner then
 * sets texts, visibility, stream and flags through the accessors. Layout reads the children's
 * visibility, so resized() has to run again after that changes. Dragging out and dropping in use
 * the same payload type, a vector of track references.
 */
#include <oc_juceui/nowplaying/CurrentTrackComponent.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_engine/core/CoreView.h>

#include <oc_data/tracks/ITrackRef.h>

#include <oc_basics/resources/Resources.h>

#include <vector>

namespace oc
{
CurrentTrackComponent::CurrentTrackComponent(CoreView& cv)
    : kt::MouseEnterGroup(static_cast<juce::Component&>(*this)), coreView(cv)
{
    // The reference cast throws std::bad_cast unless the look and feel in force derives from
    // OVLookAndFeelBase. No parent exists yet during construction, so that is the default one.
    auto& theme = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    const auto* icons = OVLookAndFeel::getIcons();

    // Presses on a child go to the child, so this component listens to it to let a drag start
    // there too.
    albumArt.addMouseListener(this, false);
    addChildComponent(albumArt);

    auto logo =
        icons->createLogoRectangle(juce::Colours::transparentBlack, theme.getTitlebarSeparatorColour());
    placeholder.setImages(logo.get());
    placeholder.setEdgeIndent(0);
    // Mouse events fall through to this component, so no listener is needed here.
    placeholder.setInterceptsMouseClicks(false, false);
    addChildComponent(placeholder);

    titleButton.setButtonText("Orvane");
    titleButton.setFont(theme.getRegularBigTextFont());
    titleButton.setColour(OVLookAndFeelBase::labelButtonTextColourId, theme.getPrimaryHeaderColour());
    titleButton.setMinimumHorizontalScale(1.0f);
    titleButton.addMouseListener(this, false);
    titleButton.setClickable(true);
    addAndMakeVisible(titleButton);

    for (auto* label : {&artistLabel, &stationLabel})
    {
        label->setFont(theme.getRegularBigTextFont());
        label->setMinimumHorizontalScale(1.0f);
        label->addMouseListener(this, false);
        addAndMakeVisible(*label);
    }
    artistLabel.setColour(juce::Label::textColourId, theme.getPrimaryHeaderColour());
    stationLabel.setColour(juce::Label::textColourId, theme.getSecondaryTextColor());

    actionButton.setTooltip(Resources::Translate("Show the track action menu"));
    actionButton.setSize(32, 32);
    auto bars = theme.getHighlightTextColour();
    auto normal = icons->createMenuIcon(bars, theme.getTitlebarButtonNormalFillColour());
    auto over = icons->createMenuIcon(bars, theme.getTitlebarButtonMouseOverFillColour());
    auto down = icons->createMenuIcon(bars, theme.getTitlebarButtonMouseDownFillColour());
    actionButton.setImages(normal.get(), over.get(), down.get());
    addChildComponent(actionButton);
}

void CurrentTrackComponent::resized()
{
    albumArt.setBounds(15, 0, 90, 90);
    placeholder.setBounds(15, 0, 90, 90);
    // With art or placeholder showing, text starts at 15 + 90 + 8 = 113; with neither it moves to
    // 15.
    const int x = albumArt.isVisible() || placeholder.isVisible() ? albumArt.getRight() + 8 : 15;
    const int textWidth = getWidth() - x - 10;
    const int hT = (int) std::ceil(titleButton.getFont().getHeight());
    const int hA = (int) std::ceil(artistLabel.getFont().getHeight());
    // Centres the visible text rows on the art: with both heights 20, top is 15 with the station
    // row and 25 without it.
    const int top =
        albumArt.getY() + (albumArt.getHeight() - hT - hA - (stationLabel.isVisible() ? hA : 0)) / 2;
    titleButton.setBounds(x, top, textWidth, hT);
    artistLabel.setBounds(x, top + hT, textWidth, hA);
    stationLabel.setBounds(x, top + hT + hA, textWidth, hA);
    // Lies over the right end of the texts, which also run to 10 pixels from the edge.
    actionButton.setTopLeftPosition(getWidth() - 10 - actionButton.getWidth(),
                                    albumArt.getY() + (albumArt.getHeight() - actionButton.getHeight()) / 2);
}

void CurrentTrackComponent::mouseDown(const juce::MouseEvent&)
{
    dragStarted = false;
}

void CurrentTrackComponent::mouseUp(const juce::MouseEvent&)
{
    dragStarted = false;
}

void CurrentTrackComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragAllowed || dragStarted || e.mouseWasClicked())
        return;
    // Set before the checks below, so a drag that can't start isn't tried again until the next
    // press.
    dragStarted = true;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr || currentStream == nullptr)
        return;
    auto ref = currentStream->getITrackRef();
    if (ref == nullptr)
        return;
    kt::DragAndDropData::Ptr payload(new kt::DragAndDropData());
    payload->add(std::vector<ITrackRef::Ptr>{ref});
    payload->add(static_cast<juce::Component*>(this));
    // The null image makes JUCE drag a snapshot of this component.
    container->startDragging(juce::var(payload.get()), this, juce::ScaledImage(), true, nullptr, &e.source);
}

void CurrentTrackComponent::onMouseEnterGroup(const juce::MouseEvent&)
{
    if (dragAllowed && hasTrack && !actionButton.isVisible())
        actionButton.setVisible(true);
}

void CurrentTrackComponent::onMouseExitGroup(const juce::MouseEvent&)
{
    if (actionButton.isVisible())
        actionButton.setVisible(false);
}

bool CurrentTrackComponent::isInterestedInDragSource(const kt::DragAndDropData& payload, const SourceDetails&)
{
    // Only the type is tested, so an empty list or this component's own drag passes here and is
    // sorted out in itemDropped().
    return payload.find<std::vector<ITrackRef::Ptr>>();
}

void CurrentTrackComponent::itemDropped(const kt::DragAndDropData& payload, const SourceDetails&)
{
    std::vector<ITrackRef::Ptr> refs;
    if (!payload.find(&refs) || refs.empty())
        return;
    // Of several dropped tracks only the last plays: A, B, C gives C. Dropping the track that is
    // already current changes nothing.
    auto ref = refs.back();
    if (ref == nullptr || (currentStream != nullptr && currentStream->getITrackRef() == ref))
        return;
    if (auto* transport = coreView.getCore().getTransport())
        transport->setCurrentTrackRef(ref, 0.5f, 0.0f, true);
}
} // namespace oc
