/*
 * Checks the text an exception carries and what happens to one thrown inside ExceptionTrapRunner.
 * The exception tests compare ErrorMessage() and what() after narrow and wide formatting, and
 * after an overlong message is cut. The runner tests cover both situations: no application object,
 * where the exception just ends there, and a recording one that receives it.
 */
#include <oc_basics/exceptions/Error.h>
#include <oc_basics/exceptions/OrvaException.h>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

TEST(OrvaException, FormatsLikePrintfAndWhatMatches)
{
    const oc::OrvaException e(__FILE__, __LINE__, "Error opening %s (%d)", "x.db", 14);
    EXPECT_EQ(e.ErrorMessage(), "Error opening x.db (14)");
    EXPECT_STREQ(e.what(), "Error opening x.db (14)");
}

TEST(OrvaException, WideFormatGivesTheSameText)
{
    // Wide input comes out as UTF-8 from what(): the ä given as U+00E4 becomes the two bytes C3
    // A4.
    const oc::OrvaException e(__FILE__, __LINE__, L"%ls: %d \u00e4", L"f\u00fcr", 3);
    EXPECT_EQ(e.ErrorMessage(), juce::String(juce::CharPointer_UTF8("f\xc3\xbcr: 3 \xc3\xa4")));
    EXPECT_STREQ(e.what(), "f\xc3\xbcr: 3 \xc3\xa4");
}

TEST(OrvaException, LongMessagesAreCutTo2047Bytes)
{
    const std::string longText(3000, 'a');
    const oc::OrvaException e(__FILE__, __LINE__, "%s", longText.c_str());
    EXPECT_EQ(std::string(e.what()), std::string(2047, 'a'));

    // A cut that would split a character drops the whole character, so the text stays valid UTF-8.
    const std::string umlauts = std::string(2046, 'b') + "\xc3\xa4";
    // 2046 letters plus a two-byte ä make 2048 bytes. Cutting at 2047 would leave the lone byte
    // C3, so the result ends at 2046.
    const oc::OrvaException cut(__FILE__, __LINE__, "%s", umlauts.c_str());
    EXPECT_EQ(std::string(cut.what()), std::string(2046, 'b'));
}

TEST(OrvaException, IsCaughtAsStdException)
{
    try
    {
        throw oc::OrvaException(__FILE__, __LINE__, "code %d", 5);
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "code 5");
        return;
    }
    FAIL();
}

TEST(ExceptionTrapRunner, RunsTheFunctionAndSwallowsWithoutApplication)
{
    bool ran = false;
    oc::Error::ExceptionTrapRunner([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_NO_THROW(
        oc::Error::ExceptionTrapRunner([] { throw oc::OrvaException(__FILE__, __LINE__, "boom"); }));
}

namespace
{
// Stands in for the application object, recording what reaches its handler.
struct RecordingApplication : juce::JUCEApplicationBase
{
    // The overrides down to resumed() are here because the base class declares them pure virtual.
    const juce::String getApplicationName() override { return "test"; }
    const juce::String getApplicationVersion() override { return "0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override {}
    void shutdown() override {}
    void anotherInstanceStarted(const juce::String&) override {}
    void systemRequestedQuit() override {}
    void suspended() override {}
    void resumed() override {}
    void unhandledException(const std::exception* e, const juce::String& file, int line) override
    {
        // JUCE passes null for an exception that does not derive from std::exception, hence the
        // check before what().
        message = e != nullptr ? e->what() : "";
        sourceFile = file;
        sourceLine = line;
    }

    juce::String message, sourceFile;
    int sourceLine = 0;
};
} // namespace

TEST(ExceptionTrapRunner, PassesTheExceptionToTheApplication)
{
    // Constructing the object registers it as JUCE's current application instance, so it must
    // exist before the runner is called.
    RecordingApplication app;
    oc::Error::ExceptionTrapRunner([] { throw oc::OrvaException(__FILE__, __LINE__, "lost %d", 7); });
    EXPECT_EQ(app.message, "lost 7");
    // The reported place is where the exception was caught, not the __FILE__ given at the throw.
    EXPECT_TRUE(app.sourceFile.endsWith("Error.cpp")) << app.sourceFile;
    EXPECT_GT(app.sourceLine, 0);
}
