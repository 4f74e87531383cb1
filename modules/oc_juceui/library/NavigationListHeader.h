#pragma once

#include <oc_juceui/controls/ButtonStrip.h>
#include <oc_juceui/controls/HorizontalSeparator.h>
#include <oc_juceui/controls/LabelOnDarkBackground.h>

namespace oc
{
/** The title row above a navigation list: a title, a strip of buttons after it and a separator below.
    [[ message_thread ]] */
class NavigationListHeader : public juce::Component
{
public:
    NavigationListHeader();

    juce::Label& getTitle() { return title; }
    ButtonStrip& getButtonStrip() { return strip; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    LabelOnDarkBackground title;
    ButtonStrip strip{16};
    HorizontalSeparator separator;
};
} // namespace oc
