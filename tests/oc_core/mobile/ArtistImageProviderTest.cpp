/*
 * Checks how artist photos are searched, stored and replayed. A test lays out photos and a graph,
 * starts the provider and asks for the images of a media; the events come back through a queue
 * that has to be drained before the log is read. Results are then compared in three places: the
 * events, the database rows and the files in the artist's folder. Event counts run on through a
 * whole test, so a later request is told apart by the index at which its events begin.
 */
#include "ProviderRig.h"

#include <oc_core/mobile/ArtistImageProvider.h>

#include <gtest/gtest.h>

namespace
{
using orvane_test::eventually;

/** Records the provider's events as "image <title>" and "finished <title>", on a queue the test drains. */
class EventLog : public oc::ArtistImageProvider::Listener
{
public:
    void OnArtistImage(oc::Media::Ptr media, oc::ArtistImage::Ptr image) override
    {
        events.add("image " + media->Title());
        // Appended in the same callback as its event, so images keep the order of the image events
        // and images[0] is the first photo reported.
        images.push_back(image);
    }
    void OnArtistImageLoadFinished(oc::Media::Ptr media) override
    {
        events.add("finished " + media->Title());
    }

    /** Drains the queue until `count` events have come. */
    bool await(int count)
    {
        // The count is the total since the test began, not a number of further events. More events
        // than asked for also satisfy it, so the tests compare the exact texts afterwards.
        return eventually(
            [&]
            {
                queue.synchronize();
                return events.size() >= count;
            },
            30000);
    }

    orvane_test::TestQueue queue;
    juce::StringArray events;
    std::vector<oc::ArtistImage::Ptr> images;
};

class ArtistImages : public ::testing::Test
{
protected:
    ArtistImages() { provider.AddListener(&log, &log.queue); }
    // The destructor body runs before the members are destroyed, so provider and log both still
    // exist here.
    ~ArtistImages() override { provider.RemoveListener(&log); }

    int storedRows(juce::int64 artistID)
    {
        // A repository of its own reads the stored rows, independent of the objects the provider
        // holds.
        oc::ArtistImageRepository repository;
        repository.Init(database.db);
        std::vector<oc::ArtistImage::Ptr> rows;
        repository.GetByArtistID(artistID, rows);
        repository.Close();
        return (int) rows.size();
    }

    bool searchedInDatabase(juce::int64 artistID)
    {
        // Opens the database file anew, so the flag is the stored one and not that of an artist
        // object already in memory. The artist must have a row by now.
        oc::ArtistRepository fresh(oc::Database::Create(oc::Options::DatabaseFile()));
        return fresh.getByArtistID(artistID)->ImageSearchPerformed();
    }

    juce::StringArray filesOf(const oc::Artist& artist)
    {
        juce::StringArray names;
        for (const auto& f : artist.Folder().findChildFiles(juce::File::findFiles, false))
            names.add(f.getFileName());
        // Sorted so that two listings can be compared whatever order the file system returns.
        names.sort(false);
        return names;
    }

    orvane_test::MobileDatabase database;
    orvane_test::PhotoStandIns standIns{database.settings};
    juce::ThreadPool sharedPool{2};
    EventLog log;
    // Declared last and so destroyed first, while the pool, the log and the database still exist.
    oc::ArtistImageProvider provider{sharedPool};
};

TEST_F(ArtistImages, SearchKeepsOnlyDecodablePhotosWithinTheLimitAndMarksTheArtist)
{
    standIns.makePhoto("one.jpg", 1000, 800);
    standIns.makePhoto("two.png", 400, 900);
    standIns.photoFolder().getChildFile("broken.jpg").replaceWithText("no picture at all");
    // Two of the five paths lead to a usable photo: two image events and one finish make the 3
    // awaited below, and 2 photos with 3 copies each make 6 files.
    standIns.startGraph("Die Testfelder", {"/photo/one.jpg", "/photo/broken.jpg", "/big",
                                           "/photo/missing.jpg", "/photo/two.png"});
    const auto media = database.media("Die Testfelder", "Song A");
    provider.Start();
    provider.GetImages(media);

    ASSERT_TRUE(log.await(3));
    EXPECT_EQ("image Song A|image Song A|finished Song A", log.events.joinIntoString("|"));
    const auto artist = media->MediaArtist();
    EXPECT_EQ(2, storedRows(artist->ArtistID()));
    for (const auto& image : log.images)
        EXPECT_TRUE(image->IsValid());
    // Three copies of each good photo and nothing of the broken, oversized or missing ones.
    EXPECT_EQ(6, filesOf(*artist).size()) << filesOf(*artist).joinIntoString(" ");
    EXPECT_TRUE(searchedInDatabase(artist->ArtistID()));
}

TEST_F(ArtistImages, StoredPhotosSurviveASearchThatFindsNothing)
{
    standIns.makePhoto("one.jpg", 800, 600);
    standIns.makePhoto("two.jpg", 600, 800);
    standIns.startGraph("Die Testfelder", {"/photo/one.jpg", "/photo/two.jpg"});
    provider.Start();
    provider.GetImages(database.media("Die Testfelder", "First showing"));
    ASSERT_TRUE(log.await(3));
    const auto artist = database.artist("Die Testfelder");
    const auto files = filesOf(*artist);
    ASSERT_EQ(6, files.size());

    // Offline now. The artist as the library reads it again: already searched, so the stored photos are
    // replayed without a search.
    standIns.stopAll();
    oc::ArtistRepository reread(oc::Database::Create(oc::Options::DatabaseFile()));
    oc::Media::Ptr second = database.media("Die Testfelder", "Second showing");
    second->MediaArtist(reread.getByArtistID(artist->ArtistID()));
    provider.GetImages(second);
    // Three events of the first showing and three of this one make 6; this one's begin at index 3.
    ASSERT_TRUE(log.await(6));
    EXPECT_EQ("image Second showing|image Second showing|finished Second showing",
              log.events.joinIntoString("|", 3));

    // Searching every time, offline: the search finds nothing and the photos stay.
    oc::Options::AlwaysSearchArtist(true);
    provider.GetImages(database.media("Die Testfelder", "Third showing"));
    ASSERT_TRUE(log.await(7));
    // Index 6 is the seventh event: with no photo found, the finish is all that this request adds.
    EXPECT_EQ("finished Third showing", log.events[6]);
    EXPECT_EQ(2, storedRows(artist->ArtistID()));
    EXPECT_EQ(files, filesOf(*artist));

    // A stored photo that lost a copy is not shown.
    log.images[0]->AbsoluteThumbPath().deleteFile();
    oc::Options::AlwaysSearchArtist(false);
    provider.GetImages(database.media("Die Testfelder", "Fourth showing"));
    ASSERT_TRUE(log.await(9));
    // One of the two stored photos is still complete, so one image and the finish follow at
    // indexes 7 and 8.
    EXPECT_EQ("image Fourth showing|finished Fourth showing", log.events.joinIntoString("|", 7));
}

TEST_F(ArtistImages, ANewRequestCutsTheSearchShort)
{
    standIns.makePhoto("slow.jpg", 800, 600);
    standIns.startGraph("Die Testfelder", {"/slow/slow.jpg"});
    provider.Start();
    const auto first = database.media("Die Testfelder", "Song A");
    provider.GetImages(first);
    // Waits until the host has been asked for the photo. Without this the second request could
    // come before the first search had begun, and nothing would be cut short.
    ASSERT_TRUE(eventually([&] { return standIns.hostPaths().contains("/slow/slow.jpg"); }, 30000));

    // An artist without a name is searched at once and found to have nothing.
    provider.GetImages(database.media("", "Song B"));
    ASSERT_TRUE(log.await(1));
    // Leaves time for late events of Song A; the drain after it brings them into the log, where
    // they would break the exact comparison.
    juce::Thread::sleep(300);
    log.queue.synchronize();
    EXPECT_EQ("finished Song B", log.events.joinIntoString("|"));
    const auto artist = first->MediaArtist();
    EXPECT_FALSE(artist->ImageSearchPerformed());
    EXPECT_FALSE(searchedInDatabase(artist->ArtistID()));
    EXPECT_EQ(0, storedRows(artist->ArtistID()));
    // Polled, since the folder may become empty only some time after the second request has
    // finished.
    EXPECT_TRUE(eventually([&] { return filesOf(*artist).isEmpty(); }));
}
} // namespace
