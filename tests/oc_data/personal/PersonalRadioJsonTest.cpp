#include <gtest/gtest.h>
#include <oc_data/personal/OVPersonalRadio.h>

using oc::OVPersonalRadio;
using oc::Radio;

TEST(PersonalRadioJson, FeedsComeFromTheArrayAndGenresFromTheFeeds)
{
    auto personal = OVPersonalRadio::New(juce::JSON::parse(
        R"({"t": 4, "id": 77, "tx": "Mix", "st": "server text",
            "feeds": [{"t": 1, "id": 1, "st": "Rock Pop"}, {"t": 1, "id": 2, "st": "pop  Jazz"}, {"t": 1, "id": 3}]})"));
    EXPECT_EQ(personal->getKind(), 4);
    EXPECT_EQ(personal->getServerID(), 77);
    EXPECT_EQ(personal->getGenres(), "server text");
    ASSERT_EQ(personal->getFeedCount(), 3);
    EXPECT_EQ(personal->getFeeds()[1]->getServerID(), 2);

    personal->rebuildGenreString();
    EXPECT_EQ(personal->getGenres(), "Rock Pop Jazz");
    EXPECT_FALSE(OVPersonalRadio::New()->hasFeeds());
    auto empty = OVPersonalRadio::New();
    empty->rebuildGenreString();
    EXPECT_EQ(empty->getGenres(), "");
}

TEST(PersonalRadioJson, FeedsAreComparedAsObjects)
{
    auto personal = OVPersonalRadio::New();
    auto radio = Radio::New();
    auto sameStation = Radio::New();
    personal->addFeed(radio);
    personal->addFeed(radio);
    EXPECT_TRUE(personal->containsFeed(radio));
    EXPECT_FALSE(personal->containsFeed(sameStation));
    personal->removeFeed(radio);
    EXPECT_FALSE(personal->hasFeeds()) << "both entries go";
}
