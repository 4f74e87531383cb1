/*
 * Sets up the generic web form with a name, an e-mail and a remarks field, and gives it a callback
 * that sends the form's JSON through WebAPI::GiveFeedback.
 */
#include <oc_juceui/dialogs/GiveFeedbackPanel.h>

#include <oc_core/webservices/WebAPI.h>

namespace oc
{
GiveFeedbackPanel::GiveFeedbackPanel(CoreView*)
    : WebFormPanel("Give Feedback Message", {{"name", "Your name"}, {"email", "Your e-mail"}},
                   {"remarks", "Feedback"}, {66, 0.55f, 0.85f, 24}, "Submitting feedback...",
                   [](const juce::String& json, juce::String& errorText, const std::function<bool()>& stop)
                   { return WebAPI::GiveFeedback(json, errorText, stop); })
{
}
} // namespace oc
