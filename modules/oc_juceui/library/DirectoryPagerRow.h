#pragma once

#include <oc_juceui/controls/OVTextButton.h>
#include <oc_juceui/library/DirectoryResultsPanel.h>

namespace oc
{
/** The last row of a directory's answer: "Next" gathers the next page below the rows shown, offered while
    the server has more. The clicked button stays disabled until the rows are rebuilt (by the answer, a
    failure or an interruption). [[ message_thread ]] */
class DirectoryPagerRow : public juce::Component, public juce::Button::Listener
{
public:
    explicit DirectoryPagerRow(DirectoryResultsPanel& panel);
    ~DirectoryPagerRow() override;

    OVTextButton& getNextButton() { return nextButton; }

    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;

private:
    DirectoryResultsPanel& panel;
    OVTextButton nextButton{"Next Button"};
};
} // namespace oc
