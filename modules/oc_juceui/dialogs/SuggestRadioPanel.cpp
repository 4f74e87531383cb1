/*
 * Describes five one-line fields and a multi-line remarks field to WebFormPanel, which builds the
 * editors, turns the entries into JSON under these keys and passes that text to
 * WebAPI::SuggestStation, along with the check that lets a transfer stop early.
 */
#include <oc_juceui/dialogs/SuggestRadioPanel.h>

#include <oc_core/webservices/WebAPI.h>

namespace oc
{
SuggestRadioPanel::SuggestRadioPanel(CoreView*)
    : WebFormPanel("Suggest Radio Message",
                   {{"radioname", "Radio Name", "Radio Example FM"},
                    {"radiohomepage", "Homepage", "https://www.radio-example.org"},
                    {"radiostreamurl", "Stream Url", "https://www.radio-example.org/listen.pls"},
                    {"name", "Your name", {}, 30},
                    {"email", "Your e-mail"}},
                   {"remarks", "Remarks"}, {88, 0.60f, 0.90f, 30}, "Submitting radio...",
                   [](const juce::String& json, juce::String& errorText, const std::function<bool()>& stop)
                   { return WebAPI::SuggestStation(json, errorText, stop); })
{
}
} // namespace oc
