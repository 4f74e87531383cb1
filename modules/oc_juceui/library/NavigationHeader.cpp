/*
 * Shows the focused page's title and a back arrow above a stack of pages, and turns a click on
 * either into a pop of that stack. A page carries its titles as component properties, so the
 * header can read them without knowing the page's type. The stack's callbacks lead to
 * refreshTitles, which also lays the header out again because the title's width follows its text.
 * Going back tells the pages that they close, flushes the core view and only then pops.
 */
#include <oc_juceui/library/NavigationHeader.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>
#include <oc_engine/core/CoreView.h>

namespace oc
{
const juce::Identifier NavigationHeader::contentTitlePropertyId{"NavigationHeader_Title"};
const juce::Identifier NavigationHeader::rightButtonTitlePropertyId{"NavigationHeader_RightButtonTitle"};

namespace
{
void setText(juce::Component* page, const juce::Identifier& id, const juce::String& text)
{
    if (page != nullptr)
        page->getProperties().set(id, text);
}

juce::String getText(juce::Component* page, const juce::Identifier& id)
{
    return page != nullptr ? page->getProperties()[id].toString() : juce::String();
}
} // namespace

void NavigationHeader::setTitle(juce::Component* page, const juce::String& title)
{
    setText(page, contentTitlePropertyId, title);
}

juce::String NavigationHeader::getTitle(juce::Component* page)
{
    return getText(page, contentTitlePropertyId);
}

void NavigationHeader::setRightButtonTitle(juce::Component* page, const juce::String& title)
{
    setText(page, rightButtonTitlePropertyId, title);
}

juce::String NavigationHeader::getRightButtonTitle(juce::Component* page)
{
    return getText(page, rightButtonTitlePropertyId);
}

NavigationHeader::NavigationHeader(CoreView& view) : coreView(view)
{
    // The bare header lets clicks through to what lies behind it, while its buttons still get
    // theirs.
    setInterceptsMouseClicks(false, true);
    title.setMinimumHorizontalScale(1.0f);
    title.setBorderSize({});
    title.setClickable(false);
    title.addListener(this);
    addAndMakeVisible(title);
    addAndMakeVisible(separator);
    backButton.addListener(this);
    backButton.setTooltip(Resources::Translate("Go Back"));
    backButton.setSize(10, 18);
    backButton.setEdgeIndent(0);
    addChildComponent(backButton);
    rightButton.addListener(this);
    addChildComponent(rightButton);
    lookAndFeelChanged();
}

NavigationHeader::~NavigationHeader()
{
    // The components keep a plain pointer to the shadow member, which is declared after them and
    // so destroyed before them; it has to be detached here.
    for (auto* c : std::initializer_list<juce::Component*>{&title, &backButton, &rightButton})
        c->setComponentEffect(nullptr);
}

void NavigationHeader::lookAndFeelChanged()
{
    auto* lf = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    if (lf == nullptr)
        return;
    icons.clear();
    title.setFont(lf->getPrimaryHeaderFont());
    title.setColour(OVLookAndFeelBase::labelButtonTextColourId, lf->getPrimaryHeaderColour());
    separator.setColour(lf->getSeparatorColour());
    backButton.setImages(icons.get("BackArrow", lf->getSecondaryIconNormalFillColour(),
                                   [](const OVIcons& i, juce::Colour c)
                                   { return i.createBackArrowIcon(c); }));
    resized();
}

void NavigationHeader::setBackButtonVisibility(bool visible)
{
    if (visible == backButtonVisible)
        return;
    backButtonVisible = visible;
    backButton.setVisible(visible);
    // The title goes back just like the arrow, so it is clickable only while the arrow is shown.
    title.setClickable(visible);
    resized();
}

void NavigationHeader::refreshTitles()
{
    // Without a focused page the title keeps its last text.
    if (auto* stack = getTargetStack())
        if (auto* page = stack->getStackFocusContent())
            title.setButtonText(getTitle(page));
    resized();
}

void NavigationHeader::stackComponentContentChanged(StackComponent*)
{
    refreshTitles();
}

void NavigationHeader::stackComponentFocusChanged(StackComponent* stack)
{
    refreshTitles();
    // Index 0 is the bottom page, which has nothing to go back to.
    setBackButtonVisibility(stack != nullptr && stack->getStackFocusIndex() > 0);
}

void NavigationHeader::buttonClicked(juce::Button* button)
{
    auto* stack = getTargetStack();
    if (stack == nullptr)
        return;
    if (button == &backButton || button == &title)
    {
        const int focus = stack->getStackFocusIndex();
        if (focus <= 0)
            return;
        // With 4 pages and the focus on index 2, pages 2 and 3 are told, and pop is asked for 4 -
        // 2 = 2. Telling and flushing come first, while the pages are still on the stack.
        for (int i = focus; i < stack->getStackSize(); ++i)
            stack->aboutToCloseComponent(stack->getContentComponentAtIndex(i));
        coreView.flush();
        stack->pop(stack->getStackSize() - focus, true, true);
    }
    else if (button == &rightButton)
    {
        if (auto* page = dynamic_cast<Listener*>(stack->getStackFocusContent()))
            page->onRightButtonClicked();
    }
}

void NavigationHeader::buttonStateChanged(juce::Button* button)
{
    // One shadow is shared, so it is taken off everywhere before at most one component gets it.
    for (auto* c : std::initializer_list<juce::Component*>{&title, &backButton, &rightButton})
        c->setComponentEffect(nullptr);
    const bool down = button->isDown(), over = button->isOver();
    if (!down && !over)
        return;
    shadow.setShadowProperties(juce::DropShadow(juce::Colours::white.withAlpha(down ? 0.8f : 0.5f), 3, {}));
    // The title lights the arrow it stands for.
    (button == &title ? static_cast<juce::Component&>(backButton) : *button).setComponentEffect(&shadow);
}

void NavigationHeader::resized()
{
    const int h = getHeight();
    backButton.setTopLeftPosition(0, (h - backButton.getHeight()) / 2);
    const int x = backButtonVisible ? backButton.getWidth() + 8 : 0;
    const int titleHeight = (int) std::ceil(title.getFont().getHeight());
    // The title gets no more than the room beside the arrow: in a 90 px wide header with the 10 px
    // arrow shown, x is 18 and the limit is 72.
    const int width =
        juce::jmin(title.getFont().getStringWidth(title.getButtonText()) + 4, juce::jmax(0, getWidth() - x));
    title.setBounds(x, (h - titleHeight) / 2, width, titleHeight);
    // The separator starts at the higher of the two bottoms: at height 46 the 18 px arrow ends at
    // 32 and a 21 px title at 33, so it fills 32 to 46.
    const int top = juce::jmin(title.getBottom(), backButton.getBottom());
    separator.setBounds(0, top, getWidth(), juce::jmax(0, h - top));
}
} // namespace oc
