/*
 * Checks how an error is filled by fail or raise, carried by copies and turned into text, then how
 * CatchAny reports a throw and how Debug converts text to a command line and back. The composed
 * message joins the reason, the bare file name, the line and the numeric code.
 */
#include <kt_core/diagnostic/CatchAny.h>
#include <kt_core/diagnostic/Debug.h>
#include <kt_core/diagnostic/Error.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

TEST(Error, ReasonTextsFollowTheCodes)
{
    // Code 18 is the last with a text of its own, so 19 and -1 test both sides of the known range.
    const std::pair<int, const char*> cases[] = {
        {0, "the operation was successful"},
        {1, "a general error occurred"},
        {6, "there was not enough memory"},
        {17, "the file was not found"},
        {18, "the file name was illegal or malformed"},
        {19, "an unknown error code was received"},
        {-1, "an unknown error code was received"},
    };
    for (auto [code, text] : cases)
        EXPECT_EQ(kt::Error::getReasonTextForCode(kt::Error::Code(code)), text) << code;
}

TEST(Error, WhatNamesReasonFileLineAndCodeAndIsComposedOnce)
{
    kt::Error e;
    e.fail("/some/folder/x", 160, kt::Error::general);
    const char* first = e.what();
    EXPECT_STREQ(first, "a general error occurred at file 'x' line 160 with code = 1");
    // Compares pointers rather than text: a second call must return the same buffer.
    EXPECT_EQ(e.what(), first);
    EXPECT_EQ(e.getSourceFilename(), "x");
    EXPECT_EQ(e.getLineNumber(), 160);
}

TEST(Error, CopiesCarryTheFailureAndADefaultErrorIsNoFailure)
{
    kt::Error none;
    EXPECT_FALSE(none.failed());
    EXPECT_EQ(none.code(), kt::Error::success);

    kt::Error e;
    e.fail(__FILE__, 7, "custom reason", kt::Error::fileExists);
    kt::Error copy(e);
    EXPECT_EQ(copy.code(), kt::Error::fileExists);
    EXPECT_EQ(copy.getReasonText(), "custom reason");
    EXPECT_EQ(copy.getSourceFilename(), "ErrorTest.cpp");
    EXPECT_TRUE(copy.asBoolean());
    copy.reset();
    EXPECT_FALSE(copy.failed());
    // After a reset the reason is empty, not the standard text for code 0.
    EXPECT_EQ(copy.getReasonText(), "");
}

TEST(Error, RaiseThrowsTheFailedError)
{
    try
    {
        kt::Error::raise("a/b.cpp", 3, "broken", kt::Error::invalidData);
        // Reached only if raise returns without throwing.
        FAIL();
    }
    catch (const kt::Error& e)
    {
        EXPECT_EQ(e.code(), kt::Error::invalidData);
        EXPECT_STREQ(e.what(), "broken at file 'b.cpp' line 3 with code = 8");
    }
}

TEST(CatchAny, TellsWhetherTheFunctionThrew)
{
    EXPECT_FALSE(kt::CatchAny([] {}, true));
    EXPECT_TRUE(kt::CatchAny([] { throw std::runtime_error("x"); }, true));
    EXPECT_TRUE(kt::CatchAny([] { kt::Error::raise(__FILE__, __LINE__, "y"); }, true));
    // An int does not derive from std::exception, so a handler for that type alone would miss it.
    EXPECT_TRUE(kt::CatchAny([] { throw 42; }, true));
}

TEST(Debug, FileNamesAndCommandLinesRoundTrip)
{
    EXPECT_STREQ(kt::Debug::getFileNameFromPath("/a/b/c.cpp"), "c.cpp");
    EXPECT_STREQ(kt::Debug::getFileNameFromPath("c.cpp"), "c.cpp");

    const juce::String lines = "plain\nwith \"quotes\"\nwith space";
    // Each line becomes one quoted argument with its inner quotes escaped, so the space in the
    // last line does not split it on the way back.
    const auto commandLine = kt::Debug::stringToCommandLine(lines);
    EXPECT_EQ(commandLine, "\"plain\" \"with \\\"quotes\\\"\" \"with space\"");
    EXPECT_EQ(kt::Debug::commandLineToString(commandLine), lines);
}

} // namespace
