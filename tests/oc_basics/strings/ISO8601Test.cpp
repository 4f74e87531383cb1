/*
 * Checks two parsers of ISO 8601 text with tables of inputs and expected results. ISO8601::parse
 * yields seconds and a kind, 'D' for a duration or 'T' for a point in local time, while
 * StringUtils::parseISO8601DateTime yields a juce::Time and takes some forms that the first
 * refuses. Expected local times come from mktime under the time zone pinned by the fixture.
 */
#include <oc_basics/strings/ISO8601.h>
#include <oc_basics/strings/StringUtils.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <ctime>

namespace
{
// Dates are local time; each test pins a zone with daylight saving so the conversion is visible.
class Iso8601 : public ::testing::Test
{
protected:
    // The member zone has already set TZ when this body runs; tzset makes the C library take it
    // over.
    Iso8601() { tzset(); }
    ~Iso8601() override
    {
        // The old TZ must be back before tzset reads it. Left to the normal destruction of
        // members, the reset would come after this body and thus too late.
        zone.reset();
        tzset();
    }

    static long localSeconds(int year, int month, int day, int hours, int minutes, int seconds)
    {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hours;
        tm.tm_min = minutes;
        tm.tm_sec = seconds;
        // Lets mktime work out whether summer time applies; 0 would put the July dates an hour
        // off.
        tm.tm_isdst = -1;
        return static_cast<long>(std::mktime(&tm));
    }

    // A rule written out in full: UTC+1, with summer time from the last Sunday in March to the
    // last Sunday in October. 7 March is therefore winter time and 7 July summer time.
    std::unique_ptr<orvane_test::ScopedEnv> zone =
        std::make_unique<orvane_test::ScopedEnv>("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
};
} // namespace

TEST_F(Iso8601, Parse)
{
    struct Case
    {
        const char* text;
        bool ok;
        char kind;
        long when;
    };
    // In a duration M means minutes, so P2M5S is 2 * 60 + 5 = 125. Units must go from large to
    // small without repeats, and a number needs a unit.
    const Case cases[] = {
        {"P1D2H", true, 'D', 93600},
        {"P2M5S", true, 'D', 125},
        {"PD", true, 'D', 0},
        {"PT1H", false, 0, 0},
        {"P1H1H", false, 0, 0},
        {"P1S1M", false, 0, 0},
        {"P12", false, 0, 0},
        {"20140307T1230", true, 'T', localSeconds(2014, 3, 7, 12, 30, 0)},
        {"2014-03-07", true, 'T', localSeconds(2014, 3, 7, 0, 0, 0)},
        {"2014-07-07T12:30:45", true, 'T', localSeconds(2014, 7, 7, 12, 30, 45)},
        {"2014-07-07T12:30:", true, 'T', localSeconds(2014, 7, 7, 12, 30, 0)},
        {"2014-07-07T123045", true, 'T', localSeconds(2014, 7, 7, 12, 30, 45)},
        {"2014-03-07T12:30:00Z", false, 0, 0},
        {"2014-03-07 12:30", false, 0, 0},
        {"2014-03-07T12", false, 0, 0},
        {"2014-03-07X", false, 0, 0},
        {"2014/03/07", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        long when = -1;
        char kind = 0;
        EXPECT_EQ(oc::ISO8601::parse(c.text, when, kind), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(kind, c.kind) << c.text;
            EXPECT_EQ(when, c.when) << c.text;
        }
    }
    // Summer time applies in July: noon local is 10:00 UTC.
    long when = 0;
    char kind = 0;
    // The expected hour is written out here instead of coming from localSeconds, so a mistake
    // shared with mktime could not hide.
    ASSERT_TRUE(oc::ISO8601::parse("2014-07-07T12:00", when, kind));
    EXPECT_EQ(when % 86400, 10 * 3600);
}

TEST_F(Iso8601, ParseDateTime)
{
    struct Case
    {
        const char* text;
        bool ok;
        juce::int64 seconds;
    };
    // The largest 64-bit count of milliseconds is about 106751991167 days and 7.2 hours, so 7
    // extra hours still fit and 8 do not.
    const Case cases[] = {
        {"2014-03-07T12:30:05.123", true, localSeconds(2014, 3, 7, 12, 30, 5)},
        {"2014-03-07 12:30", true, localSeconds(2014, 3, 7, 12, 30, 0)},
        {"P1D", true, 86400},
        // Durations whose milliseconds would not fit 64 bits are no durations.
        {"P106751991167D", true, 106751991167LL * 86400},
        {"P106751991167D7H", true, 106751991167LL * 86400 + 7 * 3600},
        {"P106751991168D", false, 0},
        {"P106751991167D8H", false, 0},
        {"P1000000000000D", false, 0},
        {"2014-03-07T12:30:00Z", false, 0},
        {"2014-03-07T12:30:00.5Z", true, localSeconds(2014, 3, 7, 12, 30, 0)}, // fraction and zone cut
        {"garbage", false, 0},
    };
    for (const auto& c : cases)
    {
        juce::Time result;
        EXPECT_EQ(oc::StringUtils::parseISO8601DateTime(c.text, result), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(result.toMilliseconds(), c.seconds * 1000) << c.text;
    }
}
