/*
 * Drives CTracer against a log file in a temporary folder and reads the file back. The tests cover
 * level filtering, line layout, cutting of long lines, reopening, file permissions, open errors,
 * daily rotation and writing from several threads. A tracer needs both a file and a level above
 * NONE before it writes, and most tests close the file before they read it so that the lines are
 * complete on disk. The rotation tests also pin the time zone, since the day of the last change is
 * judged in local time.
 */
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/tracer/CTracer.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace
{
using Level = oc::CTracer::TraceLevel;

// Pins the time zone for one test; the C library only rereads TZ on tzset.
struct ScopedTimeZone
{
    // The member is set up before the constructor body runs, so tzset already sees the new TZ.
    explicit ScopedTimeZone(const char* zone) : env("TZ", zone) { tzset(); }
    orvane_test::ScopedEnv env;
};

// Declared before the zone, so it runs after the old TZ is back.
struct TzReset
{
    ~TzReset() { tzset(); }
};

// Members are destroyed in reverse order, so the tracer goes before the folder that holds its log.
class Tracer : public ::testing::Test
{
protected:
    juce::File logFile() const { return temp.getChild("data/Orvane.log"); }

    juce::String readLog() const { return logFile().loadFileAsString(); }

    orvane_test::TempFolder temp;
    oc::CTracer tracer;
};
} // namespace

TEST_F(Tracer, WritesOnlyLinesAtOrBelowTheLevel)
{
    struct Case
    {
        Level traceLevel;
        Level lineLevel;
        bool written;
    };
    // The levels rise from NONE to DETAIL, and a line passes when its level is not above the trace
    // level: STANDARD lets ERROR through but stops INFO. NONE and negative levels write nothing,
    // not even a line that is itself at level NONE.
    const Case cases[] = {
        {oc::CTracer::STANDARD, oc::CTracer::ERROR, true},
        {oc::CTracer::STANDARD, oc::CTracer::STANDARD, true},
        {oc::CTracer::STANDARD, oc::CTracer::INFO, false},
        {oc::CTracer::DETAIL, oc::CTracer::DETAIL, true},
        {oc::CTracer::ERROR, oc::CTracer::WARNING, false},
        {oc::CTracer::NONE, oc::CTracer::ERROR, false},
        {oc::CTracer::NONE, oc::CTracer::NONE, false},
        {static_cast<Level>(-3), oc::CTracer::ERROR, false},
    };
    tracer.SetTraceFile(logFile());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.traceLevel << " line " << c.lineLevel);
        // Each round starts without a log, so a line from the round before cannot count. The file
        // is set only once, so the tracer has to open it again by itself after each close. A
        // missing file reads as empty text.
        logFile().deleteFile();
        tracer.SetTraceLevel(c.traceLevel);
        tracer.Write(c.lineLevel, "line %d", 1);
        tracer.CloseTraceFile();
        EXPECT_EQ(readLog().contains("line 1"), c.written);
    }
}

TEST_F(Tracer, LineHasTimeThreadLevelMessageAndCrLf)
{
    tracer.SetTraceFile(logFile());
    tracer.SetTraceLevel(oc::CTracer::STANDARD);
    tracer.Write(oc::CTracer::WARNING, "hello %s %d", "world", 42);
    // The wide overload must end up in the same file as UTF-8, which the check of the second
    // line's bytes confirms.
    tracer.Write(oc::CTracer::ERROR, L"wide %ls", L"gr\u00fc\u00df");
    tracer.CloseTraceFile();

    const auto text = readLog().toStdString();
    // Groups 1 to 4 are the time, 5 is the level and 6 the message. The dot does not match a
    // carriage return, so the message ends before the CR LF.
    const std::regex line(R"((\d\d):(\d\d):(\d\d):(\d\d\d) \[0x[0-9a-f]+\] ([A-Z]+) (.*)\r\n)");
    auto it = std::sregex_iterator(text.begin(), text.end(), line);
    ASSERT_NE(it, std::sregex_iterator());
    EXPECT_EQ((*it)[5], "WARNING");
    EXPECT_EQ((*it)[6], "hello world 42");
    ++it;
    ASSERT_NE(it, std::sregex_iterator());
    EXPECT_EQ((*it)[5], "ERROR");
    EXPECT_EQ((*it)[6], "wide gr\xc3\xbc\xc3\x9f");
    // The second match must end exactly at the end of the file, so nothing follows the two lines.
    EXPECT_EQ(text.size(), static_cast<size_t>(it->position() + it->length()));
}

TEST_F(Tracer, LevelNamesFollowTheLevels)
{
    // The names are looked up by the numeric value of the level, so their order must follow the
    // enum.
    const char* expected[] = {"NONE", "ERROR", "WARNING", "STANDARD", "INFO", "DEBUG", "DETAIL"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(oc::CTracer::_LevelNames[i], expected[i]);
}

TEST_F(Tracer, OverlongLinesAreCutAndStillEndWithCrLf)
{
    tracer.SetTraceFile(logFile());
    tracer.SetTraceLevel(oc::CTracer::STANDARD);
    const std::string big(20000, 'x');
    tracer.Write(oc::CTracer::ERROR, "%s", big.c_str());
    // On Linux a plain %s in a wide format takes a narrow string, so both overloads get the same
    // text.
    tracer.Write(oc::CTracer::ERROR, L"%s", big.c_str());
    tracer.Write(oc::CTracer::ERROR, "after");
    tracer.CloseTraceFile();

    const auto lines = juce::StringArray::fromTokens(readLog(), "\n", "");
    ASSERT_EQ(lines.size(), 4); // three lines and the empty rest after the last line feed
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(lines[i].endsWith("xxx\r"));
        // The split took the line feed away, hence the + 1. The whole line, CR LF included, comes
        // to one less than lineBufferSize.
        EXPECT_EQ(lines[i].length() + 1, oc::CTracer::lineBufferSize - 1);
    }
    EXPECT_TRUE(lines[2].endsWith(" after\r"));
}

TEST_F(Tracer, LevelZeroClosesAndReopeningAppends)
{
    tracer.SetTraceFile(logFile());
    tracer.SetTraceLevel(oc::CTracer::STANDARD);
    tracer.Write(oc::CTracer::ERROR, "first");
    tracer.SetTraceLevel(oc::CTracer::NONE);
    tracer.Write(oc::CTracer::ERROR, "dropped");
    EXPECT_TRUE(readLog().contains("first"));
    // The path is not set again: the tracer keeps it while the level is NONE, and raising the
    // level is enough to resume.
    tracer.SetTraceLevel(oc::CTracer::ERROR);
    tracer.Write(oc::CTracer::ERROR, "second");
    tracer.CloseTraceFile();

    const auto text = readLog();
    EXPECT_TRUE(text.contains("first"));
    EXPECT_FALSE(text.contains("dropped"));
    // indexOf gives -1 for a missing text; as "first" is known to be there, this also proves that
    // "second" was written.
    EXPECT_GT(text.indexOf("second"), text.indexOf("first"));
}

TEST_F(Tracer, LogIsPrivateToTheUser)
{
    tracer.SetTraceFile(logFile());
    tracer.SetTraceLevel(oc::CTracer::STANDARD);
    tracer.Write(oc::CTracer::ERROR, "x");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(logFile().getFullPathName().toRawUTF8(), &st), 0);
    // The mask removes the file type bits and leaves the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(logFile().getParentDirectory().getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Tracer, OpenFailureThrowsAndLeavesNoFileOpen)
{
    temp.getChild("blocker").replaceWithText("a file, not a folder");
    // The level is set first here, so that naming the file makes the tracer open it at once and
    // the exception comes from SetTraceFile. The path cannot be opened because its parent is a
    // plain file.
    tracer.SetTraceLevel(oc::CTracer::STANDARD);
    try
    {
        tracer.SetTraceFile(temp.getChild("blocker/Orvane.log"));
        FAIL() << "no exception";
    }
    catch (const oc::OrvaException& e)
    {
        EXPECT_TRUE(e.ErrorMessage().startsWith("Error opening "));
        EXPECT_TRUE(e.ErrorMessage().endsWith("blocker/Orvane.log"));
    }
    EXPECT_NO_THROW(tracer.Write(oc::CTracer::ERROR, "nowhere"));
}

TEST_F(Tracer, RotatesALogLastChangedOnAnEarlierLocalDay)
{
    TzReset reset;
    ScopedTimeZone zone("UTC0");
    logFile().create();
    logFile().replaceWithText("old day\r\n");
    const auto now = juce::Time::getCurrentTime();
    logFile().setLastModificationTime(now - juce::RelativeTime::days(1));
    // The name carries today's date, not that of the last change. getMonth counts from 0, hence
    // the + 1.
    const auto datedName = juce::String::formatted("%04d_%02d_%02d-Orvane.log", now.getYear(),
                                                   now.getMonth() + 1, now.getDayOfMonth());
    // With the dated name taken, the old log has to move to a numbered one such as
    // "2014_03_07-Orvane (1).log", and the file in the way must keep its content.
    logFile().getSiblingFile(datedName).replaceWithText("taken");

    tracer.SetTraceFile(logFile());
    tracer.SetTraceLevel(oc::CTracer::STANDARD);
    tracer.Write(oc::CTracer::ERROR, "new day");
    tracer.CloseTraceFile();

    const auto moved =
        logFile().getSiblingFile(datedName.upToLastOccurrenceOf(".", false, false) + " (1).log");
    EXPECT_EQ(moved.loadFileAsString(), "old day\r\n");
    EXPECT_EQ(logFile().getSiblingFile(datedName).loadFileAsString(), "taken");
    EXPECT_FALSE(readLog().contains("old day"));
    EXPECT_TRUE(readLog().contains("new day"));
}

TEST_F(Tracer, AppendsToALogChangedEarlierTodayInLocalTime)
{
    // Fourteen hours east of UTC, a file changed just after local midnight was changed on the previous
    // UTC day; it is still today's log.
    TzReset reset;
    // POSIX zone strings count westwards, so -14 means fourteen hours ahead of UTC.
    ScopedTimeZone zone("XYZ-14");
    const auto now = juce::Time::getCurrentTime();
    // One minute past local midnight is 10:01 UTC on the day before, so comparing UTC days would
    // rotate this log.
    const juce::Time localMidnight(now.getYear(), now.getMonth(), now.getDayOfMonth(), 0, 1, 0, 0, true);
    logFile().create();
    logFile().replaceWithText("earlier today\r\n");
    logFile().setLastModificationTime(localMidnight);

    tracer.SetTraceFile(logFile());
    tracer.SetTraceLevel(oc::CTracer::STANDARD);
    tracer.Write(oc::CTracer::ERROR, "later");
    tracer.CloseTraceFile();

    EXPECT_TRUE(readLog().startsWith("earlier today\r\n"));
    EXPECT_TRUE(readLog().contains("later"));
    // A single file in the folder shows that no dated copy was made.
    EXPECT_EQ(logFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST_F(Tracer, LinesFromManyThreadsNeverInterleave)
{
    tracer.SetTraceFile(logFile());
    tracer.SetTraceLevel(oc::CTracer::STANDARD);
    constexpr int threads = 8, perThread = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [this, t]
            {
                for (int i = 0; i < perThread; ++i)
                    tracer.Write(oc::CTracer::STANDARD, "thread %d line %d payload %s", t, i,
                                 "abcdefghijklmnopqrstuvwxyz");
            });
    for (auto& w : workers)
        w.join();
    // The workers are joined first, so no write can come after the close.
    tracer.CloseTraceFile();

    const auto text = readLog().toStdString();
    const std::regex line(
        R"(\d\d:\d\d:\d\d:\d\d\d \[0x[0-9a-f]+\] STANDARD thread \d line \d+ payload [a-z]{26}\r\n)");
    size_t count = 0, end = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
    {
        // Each match must begin where the last one ended. A torn or mixed line would not match and
        // would leave a gap here, and the count of 8 * 500 = 4000 shows that no line was lost.
        EXPECT_EQ(static_cast<size_t>(it->position()), end);
        end = static_cast<size_t>(it->position() + it->length());
        ++count;
    }
    EXPECT_EQ(count, static_cast<size_t>(threads * perThread));
    EXPECT_EQ(end, text.size());
}
