/*
 * Runs the given call on the progress window's thread, keeps its result and error text for reading
 * afterwards, and reports through onFinished unless Cancel was pressed, so a cancelled form shows
 * no answer.
 */
#include <oc_juceui/dialogs/WebFormSubmitter.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
WebFormSubmitter::WebFormSubmitter(const juce::String& windowTitle, Call c, juce::String text,
                                   juce::Component* parent)
    : juce::ThreadWithProgressWindow(windowTitle, false, true, 10000, Resources::Translate("Cancel"), parent),
      call(std::move(c)),
      json(std::move(text))
{
}

void WebFormSubmitter::run()
{
    result = call(json, errorText, [this] { return threadShouldExit(); });
}

void WebFormSubmitter::threadComplete(bool userPressedCancel)
{
    if (!userPressedCancel && onFinished)
        onFinished();
}
} // namespace oc
