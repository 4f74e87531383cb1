#include <oc_juceui/library/NavigationHeader.h>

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
} // namespace oc
