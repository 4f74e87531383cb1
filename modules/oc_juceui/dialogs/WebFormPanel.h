#pragma once

#include <oc_juceui/controls/OVTextButton.h>
#include <oc_juceui/dialogs/WebFormSubmitter.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace oc
{
/** A form the user fills in and sends to the maker (feedback, a station suggestion): a message on top,
    one labelled editor per field, a multi-line editor last, Submit and Cancel. Submit hands the fields as
    a JSON object to a background submitter; the server's answer is shown in a box, and on failure the
    form stays open so that the user can correct it. [[ message_thread ]] */
class WebFormPanel : public juce::Component, private juce::Button::Listener
{
public:
    struct Field
    {
        juce::String key;       ///< the JSON member and the server's error key
        juce::String caption;   ///< translation key of the label
        juce::String hint = {}; ///< shown while the editor is empty (not translated)
        int gapAbove = 15;      ///< room above the row
    };

    struct Layout
    {
        int messageHeight;
        float editorWidth;    ///< of a one-line editor, as a share of the panel's width
        float multiLineWidth; ///< of the multi-line editor, likewise
        int buttonsAboveBottom;
    };

    ~WebFormPanel() override;

    void resized() override;

    /** The form's fields as the JSON object text that is sent. */
    juce::String buildJson() const;
    /** What the failure box says for a result and the server's per-field error text; empty for a success. */
    juce::String failureText(const WebAPIResult& result, const juce::String& errorText) const;

    juce::TextEditor& getEditor(const juce::String& key);
    OVTextButton& getSubmitButton() { return submitButton; }
    OVTextButton& getCancelButton() { return cancelButton; }
    /** The text of the last answer box shown (JUCE's alert window does not give it back). */
    const juce::String& getLastAnswer() const { return lastAnswer; }
    /** The running or last submitter, null before the first Submit. */
    WebFormSubmitter* getSubmitter() { return submitter.get(); }

protected:
    WebFormPanel(const juce::String& messageKey, std::vector<Field> oneLineFields, Field multiLineField,
                 Layout layout, juce::String progressTitleKey, WebFormSubmitter::Call call);

private:
    struct Row
    {
        Field field;
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<juce::TextEditor> editor;
    };

    void buttonClicked(juce::Button*) override;
    void submit();
    void showAnswer();
    void closeWindow();

    juce::Label message;
    std::vector<Row> rows; // the one-line fields, then the multi-line one
    OVTextButton submitButton{"Send Button"};
    OVTextButton cancelButton{"Cancel Button"};
    Layout layout;
    juce::String progressTitleKey;
    WebFormSubmitter::Call call;
    std::unique_ptr<WebFormSubmitter> submitter;
    juce::String lastAnswer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WebFormPanel)
};
} // namespace oc
