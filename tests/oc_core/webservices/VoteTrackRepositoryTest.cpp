/*
 * Checks how loved and banned songs are stored, versioned and removed, using a real database file
 * in a private folder. The fixture builds fresh settings for each test and opens the repository on
 * their database. The tests then follow row ID, version and the two timestamps through inserts,
 * withdrawals, sync bookkeeping and a full clear.
 */
#include "WebServiceSettings.h"

#include <oc_core/entities/VoteTrackRepository.h>

#include <gtest/gtest.h>

namespace
{
using oc::VoteTrack;

class VoteTrackRepositoryTest : public ::testing::Test
{
protected:
    // DatabaseFile() relies on the Options state that the settings member sets up in its
    // constructor, which has run before SetUp is called.
    void SetUp() override { votes.Init(oc::Database::Init(oc::Options::DatabaseFile())); }
    void TearDown() override { votes.Close(); }

    orvane_test::WebServiceSettings settings;
    oc::VoteTrackRepository votes;
    const juce::Time t1 = oc::Database::FromEpochTime(1700000000);
    const juce::Time t2 = oc::Database::FromEpochTime(1700000500);
};

TEST_F(VoteTrackRepositoryTest, SettingAVoteTwiceKeepsTheFirstTimeAndVersion)
{
    const auto first = votes.InsertOrUpdate(t1, "Madonna", "Frozen", true, false);
    EXPECT_NE(first.VoteTrackID(), 0);
    EXPECT_EQ(first.Version(), 1);
    EXPECT_TRUE(first.Loved());
    EXPECT_FALSE(first.Banned());

    const auto again = votes.InsertOrUpdate(t2, "Madonna", "Frozen", true, false);
    EXPECT_EQ(again.Version(), 1);
    EXPECT_EQ(again.LovedTimestamp(), t1);
    EXPECT_EQ(votes.CurrentVersion(), 1);

    // A ban on a loved song keeps the love, under a new version.
    const auto banned = votes.InsertOrUpdate(t2, "Madonna", "Frozen", false, true);
    EXPECT_EQ(banned.VoteTrackID(), first.VoteTrackID());
    EXPECT_EQ(banned.Version(), 2);
    EXPECT_EQ(banned.LovedTimestamp(), t1);
    EXPECT_EQ(banned.BannedTimestamp(), t2);
    EXPECT_EQ(votes.Get().size(), 1u);

    // Artist and title compare exactly.
    EXPECT_EQ(votes.Get("madonna", "Frozen").VoteTrackID(), 0);
    EXPECT_EQ(votes.Get("Madonna", "").VoteTrackID(), 0);
}

TEST_F(VoteTrackRepositoryTest, VersionsOnlyGrowAndWithdrawingNothingChangesNothing)
{
    juce::int64 last = 0;
    // Demands a strictly higher version than the last vote checked, whichever song it belongs to,
    // so numbering runs across the whole table.
    const auto check = [&](const VoteTrack& v)
    {
        EXPECT_GT(v.Version(), last);
        last = v.Version();
    };
    check(votes.InsertOrUpdate(t1, "A", "1", true, false));
    check(votes.InsertOrUpdate(t1, "B", "2", false, true));
    check(votes.Remove("A", "1", true, false));
    // The love is already withdrawn and no ban was set, so the version stays. The row itself
    // remains and is returned.
    const auto unchanged = votes.Remove("A", "1", true, true);
    EXPECT_EQ(unchanged.Version(), last);
    EXPECT_FALSE(unchanged.Loved());
    check(votes.InsertOrUpdate(t2, "A", "1", true, false));
    EXPECT_EQ(votes.Remove("Nobody", "x", true, true).VoteTrackID(), 0);
    EXPECT_EQ(votes.CurrentVersion(), last);
}

TEST_F(VoteTrackRepositoryTest, ChangedVotesFollowTheLocalSyncVersionAndClearResetsTheNumbers)
{
    for (int i = 1; i <= 8; ++i)
        votes.InsertOrUpdate(t1, "Artist", "Song " + juce::String(i), true, false);
    votes.LocalLastSyncVersion(5);
    votes.ServerLastSyncVersion(3);
    // Versions 1 to 8 exist and the local mark is 5, so 6, 7 and 8 count as changed. Had the
    // server mark of 3 decided, five rows would come back.
    auto changed = votes.GetChanged();
    std::sort(changed.begin(), changed.end(), oc::VoteTrackByVersionDesc());
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[0].Version(), 8);
    EXPECT_EQ(changed[2].Version(), 6);
    EXPECT_TRUE(oc::VoteTrackSameSubject(changed[0])(votes.Get("Artist", "Song 8")));
    EXPECT_FALSE(oc::VoteTrackSameSubject(changed[0])(changed[1]));

    votes.Clear();
    EXPECT_TRUE(votes.Get().empty());
    EXPECT_EQ(votes.CurrentVersion(), 0);
    EXPECT_EQ(votes.LocalLastSyncVersion(), 0);
    EXPECT_EQ(votes.ServerLastSyncVersion(), 0);
    EXPECT_EQ(votes.InsertOrUpdate(t1, "A", "1", true, false).Version(), 1);
}

TEST_F(VoteTrackRepositoryTest, InsertOrUpdateOfAWholeVoteTakesTheStoredRow)
{
    // JSON times are in milliseconds: 1700000000000 is 1700000000 seconds, which is t1. A time of
    // 0 means that vote is not set.
    auto vote = VoteTrack::fromJSON(juce::JSON::parse(R"({"ar": "Low", "ti": "Words", "lo": 1700000000000, "ba": 0})"));
    EXPECT_EQ(vote.LovedTimestamp(), t1);
    EXPECT_FALSE(vote.Banned());
    votes.InsertOrUpdate(vote);
    const auto id = vote.VoteTrackID();
    // A whole vote replaces both times, so a love time of 0 withdraws the stored love. The
    // overload with flags keeps it when a ban is added.
    auto again = VoteTrack::fromJSON(juce::JSON::parse(R"({"ar": "Low", "ti": "Words", "lo": 0, "ba": 1700000500000})"));
    votes.InsertOrUpdate(again);
    EXPECT_EQ(again.VoteTrackID(), id);
    const auto stored = votes.Get("Low", "Words");
    EXPECT_FALSE(stored.Loved());
    EXPECT_EQ(stored.BannedTimestamp(), t2);
    votes.Delete(again);
    EXPECT_EQ(again.VoteTrackID(), 0);
    EXPECT_TRUE(votes.Get().empty());
}
} // namespace
