/*
 * Drives the feedback and the station suggestion forms through real windows, mouse clicks and key
 * presses, and checks both what the user sees and what the server received. One local server
 * serves the whole suite; a test posts to its control address to make it delay, drop or refuse a
 * request, and it is reset around each test. A typical test opens a form with texts typed in,
 * submits it, waits for the answer or an alert, and then looks at the form's window and at the
 * recorded request. The last tests look at colours and take pictures.
 */
#include "../support/LightTheme.h"
#include "DialogTestSupport.h"

#include <common/FixtureServer.h>
#include <common/GuiTestSupport.h>

#include <oc_juceui/dialogs/GiveFeedbackPanel.h>
#include <oc_juceui/dialogs/SuggestRadioPanel.h>
#include <oc_juceui/general/OVLookAndFeel.h>

#include <oc_basics/http/OCHttp.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/settings/Options.h>

#include <gtest/gtest.h>

using orvane_test::findAlert;
using orvane_test::pumpFor;
using orvane_test::pumpUntil;

namespace
{
/** The feedback and suggestion dialogs against the web API stand-in, driven by clicks and typing. */
class WebFormPanels : public ::testing::Test
{
protected:
    // Runs once for all tests of the suite. The HTTP layer is initialised first because control()
    // uses it as well as the forms.
    static void SetUpTestSuite()
    {
        oc::OCHttp::Init();
        server = std::make_unique<orvane_test::FixtureServer>("webapi/webapi_server.py", juce::StringArray{},
                                                              300.0);
        ASSERT_TRUE(server->isRunning());
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        orvane_test::lightTheme();
        oc::Options::HomePageUrl(server->url(""));
        // Clears whatever an earlier test told the server to do. TearDown resets again, so that a
        // delay or refusal does not outlast the test that set it.
        control(R"({"reset": true})");
    }

    void TearDown() override
    {
        orvane_test::closeEveryModalWindow();
        control(R"({"reset": true})");
    }

    // Posts on the calling thread and ignores the outcome, so a command that did not get through
    // shows up only as an unexpected answer later in the test.
    static void control(const juce::String& json)
    {
        oc::OCHttpRequest request;
        request.SetUrl(server->url("/_control"));
        request.SetRequestMethod(oc::OCHttp::ePOST);
        request.SetPostFields(json);
        request.Perform();
    }

    /** Opens the form in its dialog window and types the texts into its fields, as a user does. */
    template <class Panel>
    Panel* open(const std::map<juce::String, juce::String>& texts, int width, int height)
    {
        // The window takes over the panel. Every failure from here on returns null, so callers
        // need a single check before they use the form.
        auto* window = orvane_test::launchDialog(std::make_unique<Panel>(), "Form", width, height);
        if (window == nullptr)
            return nullptr;
        auto* panel = dynamic_cast<Panel*>(window->getContentComponent());
        orvane_test::PeerInput input(*window);
        // A map iterates by key, so the fields are filled in alphabetical order, for example
        // email, name, remarks, and not in the order the test lists them.
        for (const auto& [key, text] : texts)
        {
            auto& editor = panel->getEditor(key);
            // A window just opened may not have the keyboard yet: typing waits until the editor does.
            if (!pumpUntil(
                    [&]
                    {
                        // The click is repeated on each round of the wait, since an earlier one
                        // may have come before the window could take the keyboard.
                        input.click(editor);
                        return editor.hasKeyboardFocus(false);
                    }))
                return nullptr;
            input.type(text);
            // Catches lost or altered key presses here, where the cause is plain, and not later as
            // a wrong request.
            if (editor.getText() != text)
                return nullptr;
        }
        return panel;
    }

    // Returns the newest request for the path. The index is lowered before the test, so 3 requests
    // are visited as 2, 1, 0 and an empty list not at all. Without a match the var is void, and
    // getProperty on it gives the default.
    static juce::var lastRequest(const juce::String& path)
    {
        const auto requests = server->requests();
        for (int i = requests.size(); --i >= 0;)
            if (requests[i].getProperty("path", {}).toString() == path)
                return requests[i];
        return {};
    }

    orvane_test::ScopedOptions options;
    static inline std::unique_ptr<orvane_test::FixtureServer> server;
};

TEST_F(WebFormPanels, FeedbackIsSentAsTypedAndTheDialogClosesAfterTheThanks)
{
    auto* panel = open<oc::GiveFeedbackPanel>(
        {{"name", "Ann \"Quote\" Lee"}, {"email", "ann@example.org"}, {"remarks", "Back\\slash and more"}},
        420, 380);
    ASSERT_NE(panel, nullptr);
    orvane_test::writeScreenshot(*panel, "feedback-light");
    // The quotes typed into the name must arrive escaped in the JSON, or they would end the string
    // early.
    EXPECT_TRUE(panel->buildJson().contains("\"name\": \"Ann \\\"Quote\\\" Lee\"")) << panel->buildJson();

    // Becomes null once the window is deleted, so it can be compared safely after the dialog may
    // have closed.
    juce::Component::SafePointer<juce::Component> window(panel->getTopLevelComponent());
    orvane_test::PeerInput(*panel).click(panel->getSubmitButton());
    // The answer is awaited before the alert because the progress window carries the same title as
    // the thanks: looking for the title alone could find the progress window.
    ASSERT_TRUE(pumpUntil([&] { return panel->getLastAnswer().isNotEmpty(); }, 10000));
    ASSERT_TRUE(pumpUntil([&] { return findAlert("Submitting feedback...") != nullptr; }));
    auto* thanks = findAlert("Submitting feedback...");
    EXPECT_EQ(panel->getLastAnswer(), "Thank you, your message has been sent.");
    const auto fields = lastRequest("/api/users/givefeedback").getProperty("fields", {});
    // Read back as the server decoded them: the quotes and the backslash must survive escaping and
    // parsing unchanged.
    EXPECT_EQ(fields.getProperty("name", {}).toString(), "Ann \"Quote\" Lee");
    EXPECT_EQ(fields.getProperty("remarks", {}).toString(), "Back\\slash and more");

    // The dialog stays until the thanks are dismissed.
    EXPECT_NE(window, nullptr);
    orvane_test::PeerInput(*thanks).key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(pumpUntil([&] { return window == nullptr; }));
}

TEST_F(WebFormPanels, FailuresAreShownAndTheFormStaysOpen)
{
    struct Case
    {
        const char* behaviour; // empty: the stand-in's own answer
        std::map<juce::String, juce::String> texts;
        juce::StringArray expected;
    };
    // Three kinds of failure: a refusal with texts per field, a connection that breaks, and a
    // refusal with an empty message, for which the form has to supply its own words.
    const Case cases[] = {
        // The server's per-field texts follow its message.
        {"", {{"name", "Ann"}, {"remarks", "Hello"}}, {"Please check your input", "required"}},
        // A dropped connection says which address failed.
        {R"({"path": "/api/users/givefeedback", "mode": "drop"})",
         {{"name", "Ann"}},
         {"/api/users/givefeedback"}},
        // A refusal without any text once showed nothing at all.
        {R"({"path": "/api/users/givefeedback", "mode": "message", "s": false, "m": ""})",
         {{"name", "Ann"}},
         {"Submitting failed"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.behaviour);
        // With an empty behaviour the server is left to its own check of the input, which refuses
        // this form because the e-mail is missing.
        if (juce::String(c.behaviour).isNotEmpty())
            control(c.behaviour);
        auto* panel = open<oc::GiveFeedbackPanel>(c.texts, 420, 380);
        ASSERT_NE(panel, nullptr);
        juce::Component::SafePointer<juce::Component> window(panel->getTopLevelComponent());
        orvane_test::PeerInput(*panel).click(panel->getSubmitButton());
        ASSERT_TRUE(pumpUntil([&] { return findAlert("Submitting failed") != nullptr; }, 10000));
        // The text is taken from the panel, while the alert is only looked up by its title.
        const auto message = panel->getLastAnswer();
        for (const auto& part : c.expected)
            EXPECT_TRUE(message.contains(part)) << message;
        orvane_test::writeScreenshot(*findAlert("Submitting failed"), "feedback-failure-light");
        orvane_test::PeerInput(*findAlert("Submitting failed"))
            .key(juce::KeyPress(juce::KeyPress::returnKey));
        // The alert has to be gone before the form is clicked, as it is in front of the form.
        ASSERT_TRUE(pumpUntil([&] { return findAlert("Submitting failed") == nullptr; }));
        EXPECT_NE(window, nullptr) << "the form closed on a failure";
        // Cancel closes the form, so the next case opens its own and is not confused by this one.
        orvane_test::PeerInput(*panel).click(panel->getCancelButton());
        ASSERT_TRUE(pumpUntil([&] { return window == nullptr; }));
        // Puts the server back to its own answers, so that a behaviour does not carry over into
        // the next case.
        control(R"({"reset": true})");
    }
}

TEST_F(WebFormPanels, ASuggestionRejectedForTheSendersEmailSaysSo)
{
    // The stand-in requires the sender's e-mail; its error names only that field.
    auto* panel = open<oc::SuggestRadioPanel>({{"radioname", "Radio Example"},
                                               {"radiohomepage", "https://radio.example.org"},
                                               {"radiostreamurl", "https://radio.example.org/l.pls"},
                                               {"name", "Ann"}},
                                              520, 560);
    ASSERT_NE(panel, nullptr);
    orvane_test::writeScreenshot(*panel, "suggest-radio-light");
    // Calls the formatting directly with a text of its own: the message comes first, then the
    // field's text on a new line. The submission further down checks the same layout with the
    // server's real answer.
    const auto failure = panel->failureText(oc::WebAPIResult(false, "Please check your input"),
                                            R"({"email": "Your e-mail is missing"})");
    EXPECT_EQ(failure, "Please check your input\nYour e-mail is missing");

    orvane_test::PeerInput(*panel).click(panel->getSubmitButton());
    ASSERT_TRUE(pumpUntil([&] { return findAlert("Submitting failed") != nullptr; }, 10000));
    EXPECT_EQ(panel->getLastAnswer(), "Please check your input\nrequired");
    const auto fields = lastRequest("/api/users/suggeststation").getProperty("fields", {});
    EXPECT_EQ(fields.getProperty("radiostreamurl", {}).toString(), "https://radio.example.org/l.pls");
    // An empty string also results when the field is missing from the request, so this shows only
    // that no address was sent.
    EXPECT_EQ(fields.getProperty("email", {}).toString(), "");
}

TEST_F(WebFormPanels, CancelEndsASlowTransferAndShowsNothing)
{
    // The 30 seconds are longer than every wait in this test, so a transfer that ends within them
    // was ended by the cancel and not by an answer.
    control(R"({"path": "/api/users/givefeedback", "mode": "delay", "seconds": 30})");
    auto* panel = open<oc::GiveFeedbackPanel>({{"name", "Ann"}}, 420, 380);
    ASSERT_NE(panel, nullptr);
    orvane_test::PeerInput(*panel).click(panel->getSubmitButton());
    ASSERT_TRUE(pumpUntil([&] { return findAlert("Submitting feedback...") != nullptr; }));
    auto* progress = findAlert("Submitting feedback...");
    orvane_test::writeScreenshot(*progress, "feedback-submitting-light");
    auto* cancel = orvane_test::findButton(*progress, "Cancel");
    ASSERT_NE(cancel, nullptr);
    // Taken just before the click, so that opening and filling in the form does not count. The
    // unsigned subtraction below stays right even if the counter wraps in between.
    const auto started = juce::Time::getMillisecondCounter();
    orvane_test::PeerInput(*progress).click(*cancel);
    // The transfer itself ends: JUCE would otherwise kill the thread after the 10 s time-out.
    ASSERT_TRUE(pumpUntil([&] { return !panel->getSubmitter()->isThreadRunning(); }, 20000));
    // The limit lies below the 10 second time-out, so a thread that had to be killed fails here.
    // The wait above allows 20 seconds so that such a slow end still reaches this check.
    EXPECT_LT(juce::Time::getMillisecondCounter() - started, 9000u);
    // Gives a late failure alert time to appear before the next lines state that there is none.
    pumpFor(200);
    EXPECT_EQ(findAlert("Submitting failed"), nullptr);
    EXPECT_EQ(findAlert("Submitting feedback..."), nullptr);
}

TEST_F(WebFormPanels, ClosingTheFormMidTransferEndsTheTransfer)
{
    control(R"({"path": "/api/users/suggeststation", "mode": "delay", "seconds": 30})");
    auto* panel = open<oc::SuggestRadioPanel>({{"radioname", "Slow FM"}}, 520, 560);
    ASSERT_NE(panel, nullptr);
    orvane_test::PeerInput(*panel).click(panel->getSubmitButton());
    // There may be no submitter until the form is submitted. The thread must be seen running
    // first, or deleting the window would say nothing about ending a transfer.
    ASSERT_TRUE(pumpUntil(
        [&] { return panel->getSubmitter() != nullptr && panel->getSubmitter()->isThreadRunning(); }));
    // What the quit does to an open dialog: the window goes, and with it the panel and its submitter.
    const auto started = juce::Time::getMillisecondCounter();
    // Deletes the panel along with its window, so panel must not be used after this line. The
    // delete itself has to end the transfer, which would otherwise go on for 30 seconds.
    delete panel->getTopLevelComponent();
    EXPECT_LT(juce::Time::getMillisecondCounter() - started, 9000u);
}

TEST_F(WebFormPanels, TheExampleInAnEmptyFieldReadsInBothPalettes)
{
    // The suggestion form shows an example in its empty station fields. Its most contrasting pixel against
    // the field must read as text does, on the light palette's fields and on the dark palette's.
    oc::OVLookAndFeel dark;
    // The element type is spelled out because the list holds base class pointers, while dark is of
    // a derived type.
    for (auto* theme : std::initializer_list<juce::LookAndFeel*>{&orvane_test::lightTheme(), &dark})
    {
        juce::LookAndFeel::setDefaultLookAndFeel(theme);
        {
            oc::SuggestRadioPanel suggest;
            orvane_test::OnScreen screen(suggest, 520, 560);
            auto& editor = suggest.getEditor("radioname");
            // The example is drawn only while the field is empty, so any text in it would make the
            // measurement meaningless.
            ASSERT_TRUE(editor.isEmpty());
            const auto field = editor.findColour(juce::TextEditor::backgroundColourId);
            const auto image = orvane_test::snapshot(editor);
            // 1.0 is the contrast of a colour with itself, the lowest there is. If no example were
            // drawn the value would stay there and the check would fail.
            double strongest = 1.0;
            // Inside the outline only.
            for (int y = 3; y < image.getHeight() - 3; ++y)
                for (int x = 3; x < image.getWidth() - 3; ++x)
                    strongest = std::max(strongest, orvane_test::contrastRatio(image.getPixelAt(x, y), field, field));
            // The strongest pixel counts, because smoothing blends the edges of the letters with
            // the background and would pull an average down.
            EXPECT_GE(strongest, orvane_test::readableTextContrast) << (theme == &dark ? "dark" : "light");
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel(&orvane_test::lightTheme());
}

TEST_F(WebFormPanels, ScreenshotsInTheDarkPalette)
{
    oc::OVLookAndFeel dark;
    juce::LookAndFeel::setDefaultLookAndFeel(&dark);
    {
        // Both forms live in this inner scope, so they are gone before the default look changes
        // back and before dark is destroyed.
        oc::GiveFeedbackPanel feedback;
        orvane_test::OnScreen screen(feedback, 420, 380);
        orvane_test::writeScreenshot(feedback, "feedback-dark");
        oc::SuggestRadioPanel suggest;
        orvane_test::OnScreen suggestScreen(suggest, 520, 560);
        orvane_test::writeScreenshot(suggest, "suggest-radio-dark");
    }
    juce::LookAndFeel::setDefaultLookAndFeel(&orvane_test::lightTheme());
}
} // namespace
