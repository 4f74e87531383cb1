/*
 * Keeps a title, a back button and a done button in step with one target stack. When the stack
 * reports a new focus, the back button appears for any page above index 0, and the title is read
 * from a property stored on the focused page. A back click goes the other way and pops pages from
 * that same stack, while the done button ends the surrounding call-out box. The visibility flags
 * feed the layout, so their setters lay the header out again.
 */
#include <oc_juceui/library/TrackActionHeader.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
const juce::Identifier TrackActionHeader::contentTitlePropertyId{"TrackActionHeader_Title"};

TrackActionHeader::TrackActionHeader(kt::GuiCallQueue& queue) : guiQueue(queue)
{
    // Clicks on the bare header fall through to what lies behind it; the child buttons still
    // receive theirs.
    setInterceptsMouseClicks(false, true);
    title.setButtonText({});
    title.setMinimumHorizontalScale(1.0f);
    title.setBorderSize({});
    title.setClickable(false);
    title.addListener(this);
    addAndMakeVisible(title);

    backButton.setTooltip(Resources::Translate("Go Back"));
    backButton.setSize(12, 18);
    backButton.setEdgeIndent(0);
    backButton.addListener(this);
    addChildComponent(backButton);

    doneButton.setButtonText(Resources::Translate("Done"));
    doneButton.setSize(60, 22);
    doneButton.addListener(this);
    addChildComponent(doneButton);
    applyTheme();
}

TrackActionHeader::~TrackActionHeader()
{
    setTargetStack(nullptr);
}

void TrackActionHeader::applyTheme()
{
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    // With a foreign look and feel the current font, colour and icon stay as they are.
    if (theme == nullptr)
        return;
    title.setFont(theme->getBoldBigTextFont());
    title.setColour(OVLookAndFeelBase::labelButtonTextColourId, theme->getDialogCaptionTextColour());
    auto icon = OVLookAndFeel::getIcons()->createBackArrowIcon(theme->getSecondaryIconNormalFillColour());
    backButton.setImages(icon.get());
}

void TrackActionHeader::lookAndFeelChanged()
{
    applyTheme();
    resized();
}

void TrackActionHeader::setBackButtonVisibility(bool visible)
{
    backVisible = visible;
    backButton.setVisible(visible);
    // The title doubles as a back control, so it is clickable just while the arrow shows;
    // buttonClicked checks the same flag.
    title.setClickable(visible);
    resized();
}

void TrackActionHeader::setDoneButtonVisibility(bool visible)
{
    doneVisible = visible;
    doneButton.setVisible(visible);
    resized();
}

void TrackActionHeader::setStackContentTitle(juce::Component* content, const juce::String& text)
{
    if (content != nullptr)
        content->getProperties().set(contentTitlePropertyId, text);
}

juce::String TrackActionHeader::getStackContentTitle(juce::Component* content)
{
    return content != nullptr ? content->getProperties()[contentTitlePropertyId].toString() : juce::String();
}

void TrackActionHeader::refreshTitles()
{
    auto* stack = getTargetStack();
    title.setButtonText(getStackContentTitle(stack != nullptr ? stack->getStackFocusContent() : nullptr));
    resized();
}

void TrackActionHeader::stackComponentContentChanged(StackComponent*)
{
    refreshTitles();
}

void TrackActionHeader::stackComponentFocusChanged(StackComponent* stack)
{
    setBackButtonVisibility(stack != nullptr && stack->getStackFocusIndex() > 0);
    refreshTitles();
}

void TrackActionHeader::goBack()
{
    auto* stack = getTargetStack();
    if (stack == nullptr)
        return;
    const int focus = stack->getStackFocusIndex();
    if (focus <= 0)
        return;
    // Pages from the focused one to the top are told of the closing, and the queue is flushed,
    // before pop removes them. With 3 pages and the focus at 1, pages 1 and 2 are notified and 3 -
    // 1 = 2 are popped, which leaves page 0.
    for (int i = focus; i < stack->getStackSize(); ++i)
        stack->aboutToCloseComponent(stack->getContentComponentAtIndex(i));
    guiQueue.flush();
    stack->pop(stack->getStackSize() - focus, true, true);
}

void TrackActionHeader::buttonClicked(juce::Button* button)
{
    if (button == &backButton || (button == &title && backVisible))
        goBack();
    else if (button == &doneButton)
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
            box->exitModalState(0);
}

void TrackActionHeader::paint(juce::Graphics& g)
{
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        theme->drawDialogTitleSeparator(g, getHeight() - 1, getWidth(), getHeight());
}

void TrackActionHeader::resized()
{
    const int w = getWidth(), h = getHeight();
    backButton.setTopLeftPosition(20, (h - backButton.getHeight()) / 2);
    // The title starts after the arrow when it shows: 12 + 28 = 40, otherwise 20. In a header 320
    // wide with the 60 wide done button visible, it may take up to 320 - 40 - 60 - 24 = 196; a
    // longer text is cut to that width, and a negative width becomes 0.
    const int x = backVisible ? backButton.getWidth() + 28 : 20;
    const int th = juce::roundToInt(title.getFont().getHeight());
    const int room = doneVisible ? w - x - doneButton.getWidth() - 24 : w - x - 8;
    const int tw = juce::jmin(title.getFont().getStringWidth(title.getButtonText()) + 24, room);
    title.setBounds(x, (h - th) / 2, juce::jmax(0, tw), th);
    doneButton.setTopLeftPosition(w - doneButton.getWidth() - 8, (h - 15 - backButton.getHeight()) / 2);
}
} // namespace oc
