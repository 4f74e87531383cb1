#pragma once

#include <oc_juceui/controls/HeaderButton.h>

namespace oc
{
/** A header background drawn by the theme: a square gradient strip, or with style 0 one with rounded top
    corners.
    [[ message_thread ]]
*/
class Panel : public juce::Component
{
public:
    explicit Panel(int style) : style(style) {}
    void paint(juce::Graphics&) override;

private:
    int style;
};

/** A panel header with a centred title and two header buttons (hidden until a panel shows them). */
class HeaderPanel : public Panel
{
public:
    explicit HeaderPanel(int style);

    juce::Label& getTitleLabel() { return title; }
    HeaderButton& getLeftButton() { return left; }
    HeaderButton& getRightButton() { return right; }

    void resized() override;

private:
    juce::Label title;
    HeaderButton left{{}, {}}, right{{}, {}};
};
} // namespace oc
