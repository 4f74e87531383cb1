/*
 * Builds a form from field descriptions, sends it and shows the answer. The constructor turns each
 * field into a row of label and editor, the multi-line one last, an order that resized() and
 * getEditor() rely on. Submit collects the editors' texts as JSON and starts a WebFormSubmitter;
 * when that finishes, showAnswer() reads its result on the message thread. A success closes the
 * window once its box is dismissed, while a failure lists the server's messages and leaves the
 * form open.
 */
#include <oc_juceui/dialogs/WebFormPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/formats/GuardedJson.h>
#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
constexpr int rowHeight = 30;
constexpr int left = 27;
constexpr int multiLineHeight = 60;

/** The example shown in an empty field: the form's grey, unless the field itself is dark (the dark
    palette's editors), where that grey would not read and the field's own text colour, dimmed, does. */
juce::Colour hintColourFor(const juce::TextEditor& editor)
{
    if (editor.findColour(juce::TextEditor::backgroundColourId).getPerceivedBrightness() >= 0.5f)
        return juce::Colour(64, 64, 64).withAlpha(0.75f);
    return editor.findColour(juce::TextEditor::textColourId).withAlpha(0.6f);
}
} // namespace

WebFormPanel::WebFormPanel(const juce::String& messageKey, std::vector<Field> oneLineFields,
                           Field multiLineField, Layout l, juce::String titleKey, WebFormSubmitter::Call c)
    : layout(l), progressTitleKey(std::move(titleKey)), call(std::move(c))
{
    // May be null: the form then uses a font of height 15 and black text, and skips the theme's
    // styling.
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    const auto font = theme != nullptr ? theme->getRegularTextFont() : juce::Font(15.0f);
    const auto textColour = theme != nullptr ? theme->getDialogPrimaryTextColour() : juce::Colours::black;

    if (theme != nullptr)
        theme->prepareLabel(message, font, textColour);
    message.setText(Resources::Translate(messageKey), juce::dontSendNotification);
    message.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(message);

    // Appended so that one loop builds everything and rows is never empty. With five one-line
    // fields there are six rows, and only i = 5 is multi-line.
    oneLineFields.push_back(std::move(multiLineField));
    for (size_t i = 0; i < oneLineFields.size(); ++i)
    {
        // Label and editor live on the heap, so their addresses, held by the parent component,
        // stay valid when the row is moved or rows reallocates.
        Row row{std::move(oneLineFields[i]), std::make_unique<juce::Label>(),
                std::make_unique<juce::TextEditor>()};
        const bool multiLine = i + 1 == oneLineFields.size();
        if (theme != nullptr)
        {
            theme->prepareLabel(*row.label, font, textColour);
            theme->prepareEditor(*row.editor, font);
        }
        row.label->setText(Resources::Translate(row.field.caption), juce::dontSendNotification);
        row.label->setJustificationType(juce::Justification::centredLeft);
        row.editor->setName(row.field.key);
        row.editor->setMultiLine(multiLine, true);
        row.editor->setReturnKeyStartsNewLine(multiLine);
        // Comes after prepareEditor(), because the hint's colour is chosen from the colours the
        // editor has at this moment.
        row.editor->setTextToShowWhenEmpty(row.field.hint, hintColourFor(*row.editor));
        if (multiLine)
            row.label->attachToComponent(row.editor.get(), false);
        addAndMakeVisible(*row.label);
        addAndMakeVisible(*row.editor);
        rows.push_back(std::move(row));
    }

    for (auto* button : {&submitButton, &cancelButton})
    {
        if (theme != nullptr)
            theme->prepareSecondaryTextButton(*button, font);
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    submitButton.getLabel().setText(Resources::Translate("Submit"), juce::dontSendNotification);
    cancelButton.getLabel().setText(Resources::Translate("Cancel"), juce::dontSendNotification);
    submitButton.sizeToFitContent();
    cancelButton.sizeToFitContent();
}

WebFormPanel::~WebFormPanel()
{
    // Ends a transfer still running: the submitter's thread polls its exit flag during the transfer.
    submitter.reset();
}

// An unknown key asserts in a debug build and otherwise yields the multi-line editor, so there is
// always an editor to return.
juce::TextEditor& WebFormPanel::getEditor(const juce::String& key)
{
    for (auto& row : rows)
        if (row.field.key == key)
            return *row.editor;
    jassertfalse;
    return *rows.back().editor;
}

juce::String WebFormPanel::buildJson() const
{
    // The var made below takes shared ownership of this reference-counted object and frees it. An
    // empty editor is sent as an empty string rather than left out.
    auto* object = new juce::DynamicObject();
    for (const auto& row : rows)
        object->setProperty(juce::Identifier(row.field.key), row.editor->getText());
    return juce::JSON::toString(juce::var(object), true);
}

// Starts with the result's message and adds one line for each field the server named, in form
// order. In the station form, message "Invalid" with {"email":"Bad","name":"Missing"} gives
// Invalid, Missing, Bad on three lines, since the name row precedes the e-mail row. The general
// failure text is used just when nothing was collected.
juce::String WebFormPanel::failureText(const WebAPIResult& result, const juce::String& errorText) const
{
    if (result.Success())
        return {};
    auto text = result.Message();
    if (errorText.isNotEmpty())
    {
        const auto parsed = GuardedJson::parse(errorText);
        // The server may name any of the form's fields, so every one of them is read.
        for (const auto& row : rows)
        {
            const auto value =
                parsed.value.getProperty(juce::Identifier(row.field.key), juce::var()).toString();
            if (value.isEmpty())
                continue;
            if (text.isNotEmpty())
                text << "\n";
            text << value;
        }
    }
    return text.isNotEmpty() ? text : Resources::Translate("Submitting failed");
}

void WebFormPanel::buttonClicked(juce::Button* button)
{
    if (button == &submitButton)
        submit();
    else if (button == &cancelButton)
        closeWindow();
}

// Ignores a press while a transfer runs. Otherwise a new submitter replaces the finished one, with
// the JSON taken here on the message thread, so the worker need not touch the editors.
void WebFormPanel::submit()
{
    if (submitter != nullptr && submitter->isThreadRunning())
        return;
    submitter =
        std::make_unique<WebFormSubmitter>(Resources::Translate(progressTitleKey), call, buildJson(), this);
    // Set before the launch so that the end cannot be missed; the safe pointer covers a form
    // deleted before the call.
    submitter->onFinished = [self = juce::Component::SafePointer<WebFormPanel>(this)]
    {
        if (self != nullptr)
            self->showAnswer();
    };
    submitter->launchThread(juce::Thread::Priority::normal);
}

void WebFormPanel::showAnswer()
{
    const auto& result = submitter->getResult();
    // The box is answered later, when the form may be gone, so its callback checks this pointer.
    juce::Component::SafePointer<WebFormPanel> self(this);
    if (result.Success())
    {
        lastAnswer = Resources::Translate("Submit successful");
        juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                         .withIconType(juce::MessageBoxIconType::InfoIcon)
                                         .withTitle(Resources::Translate(progressTitleKey))
                                         .withMessage(lastAnswer)
                                         .withButton("OK")
                                         .withAssociatedComponent(this),
                                     [self](int)
                                     {
                                         if (self != nullptr)
                                             self->closeWindow();
                                     });
        return;
    }
    lastAnswer = failureText(result, submitter->getErrorText());
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::WarningIcon)
                                     .withTitle(Resources::Translate("Submitting failed"))
                                     .withMessage(lastAnswer)
                                     .withButton("OK")
                                     .withAssociatedComponent(this),
                                 nullptr);
}

void WebFormPanel::closeWindow()
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(0);
}

// With the station form's layout the message ends at 103, the one-line rows start at 118, 163,
// 208, 268 and 313, and the multi-line editor at 388. The fourth row's gap of 30 instead of 15
// sets the user's own details apart.
void WebFormPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    message.setBounds(15, 15, w - 30, layout.messageHeight);
    int y = message.getBottom();
    const int labelWidth = juce::roundToInt((float) w * 0.3f);
    for (size_t i = 0; i + 1 < rows.size(); ++i)
    {
        y += rows[i].field.gapAbove;
        rows[i].label->setBounds(left, y, labelWidth, rowHeight);
        rows[i].editor->setBounds(left + labelWidth, y, juce::roundToInt((float) w * layout.editorWidth),
                                  rowHeight);
        y += rowHeight;
    }
    // The multi-line editor's label sits in the room above it.
    rows.back().editor->setBounds(left, y + 45, juce::roundToInt((float) w * layout.multiLineWidth),
                                  multiLineHeight);

    const int buttonsBottom = h - layout.buttonsAboveBottom;
    // Submit is placed first because Cancel's position is measured from its left edge; both align
    // at the bottom.
    submitButton.setTopLeftPosition(w - 15 - submitButton.getWidth(),
                                    buttonsBottom - submitButton.getHeight());
    cancelButton.setTopLeftPosition(submitButton.getX() - 15 - cancelButton.getWidth(),
                                    buttonsBottom - cancelButton.getHeight());
}
} // namespace oc
