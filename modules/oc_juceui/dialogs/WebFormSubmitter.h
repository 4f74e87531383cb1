#pragma once

#include <oc_core/webservices/WebAPIResult.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oc
{
/** Sends one form of the user's to the maker's web API on its own thread while a progress window with a
    Cancel button stands in front of the form. The transfer ends soon after Cancel or a quit.
    Created, launched and read on the message thread. */
class WebFormSubmitter : public juce::ThreadWithProgressWindow
{
public:
    /** The web API call: the form's JSON text, the server's per-field error text, and a stop check. */
    using Call = std::function<WebAPIResult(const juce::String& json, juce::String& errorText,
                                            const std::function<bool()>& shouldStop)>;

    WebFormSubmitter(const juce::String& windowTitle, Call call, juce::String json, juce::Component* parent);

    /** Called on the message thread once the thread has ended, unless Cancel ended it. */
    std::function<void()> onFinished;

    const WebAPIResult& getResult() const { return result; }
    const juce::String& getErrorText() const { return errorText; }

private:
    void run() override;
    void threadComplete(bool userPressedCancel) override;

    Call call;
    juce::String json;
    WebAPIResult result{false, {}};
    juce::String errorText;
};
} // namespace oc
