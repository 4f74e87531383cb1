#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** The titles a page on a navigation stack carries for the header above the stack: its own title and the
    text of the header's right button, kept as component properties of the page. [[ message_thread ]] */
class NavigationHeader
{
public:
    /** A page that reacts to the header's right button. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onRightButtonClicked() = 0;
    };

    static const juce::Identifier contentTitlePropertyId;
    static const juce::Identifier rightButtonTitlePropertyId;

    static void setTitle(juce::Component* page, const juce::String& title);
    /** Empty when the page carries none (or is null). */
    static juce::String getTitle(juce::Component* page);
    static void setRightButtonTitle(juce::Component* page, const juce::String& title);
    static juce::String getRightButtonTitle(juce::Component* page);

    NavigationHeader() = delete;
};
} // namespace oc
