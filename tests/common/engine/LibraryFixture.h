#pragma once

#include "common/TempFolder.h"

#include <oc_core/providers/VoteProvider.h>
#include <oc_engine/core/UserNotifier.h>
#include <oc_engine/library/HeadlessTransport.h>
#include <oc_engine/library/LibraryEventRecorder.h>
#include <oc_engine/library/LibraryImp.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace orvane_test
{
/** Remembers the notes it was asked to show instead of showing them. */
class RecordingNotifier : public oc::UserNotifier
{
public:
    struct Note
    {
        juce::String title, text;
    };

    void deliver(const juce::String& title, const juce::String& text) override;
    std::vector<Note> getNotes() const;

private:
    mutable std::mutex mutex;
    std::vector<Note> notes;
};

/** Rows written straight into the library file before the library opens it, as earlier runs of the
    program would have left them. */
class LibrarySeed
{
public:
    explicit LibrarySeed(const juce::File& databaseFile);

    juce::int64 addRadio(const juce::String& name, juce::int64 serverID);
    juce::int64 addPlaylist(const juce::String& name);
    juce::int64 addPersonalRadio(const juce::String& name);
    /** A track with an artist and one finished recording whose (empty) file exists in the storage folder. */
    juce::int64 addTrack(const juce::String& artist, const juce::String& title);
    juce::int64 mediumOf(juce::int64 trackID);
    /** The source's track list holding the given tracks at Pos 1, 2, ... */
    juce::int64 addList(juce::int64 sourceID, int kind, const std::vector<juce::int64>& trackIDs);
    /** A favourite playlist of n tracks ("Title 00001" by "Band 2", ...) written in one transaction, each
        with a finished recording whose (one-byte) file exists; returns the playlist's ID. */
    juce::int64 addPlaylistOfTracks(const juce::String& name, int n);

    oc::Database::Ptr db;

private:
    juce::int64 insert(const juce::String& sql);
    juce::int64 artistID(const juce::String& name);
    int nextFile = 1;
};

/** A temp data folder with settings and a library database, an open library on its thread, an event
    recorder that hears every event, and a stand-in for transport that completes removals. */
class LibraryFixture : public ::testing::Test
{
protected:
    LibraryFixture();
    ~LibraryFixture() override;

    void SetUp() override;
    void TearDown() override;

    /** Opens the library (the database must exist), waits until it reports itself loaded and clears
        what the recorder heard so far. */
    void openLibrary();
    /** Releases the recorder, the stand-in and the library (stopping its thread). */
    void closeLibrary();

    /** Waits for an event; fails the test when it does not come. */
    oc::LibraryEventRecorder::Event expectEvent(const juce::String& name, int occurrence = 1);
    /** Runs a request on the library and waits until every event it queued has been recorded. */
    void settle();

    juce::File databaseFile() const;
    juce::File storage() const { return temp.getChild("storage"); }

    /** Radios, playlists and tracks for a test; written before the library opens. */
    LibrarySeed& seed();

    TempFolder temp;
    ScopedEnv dataEnv;
    juce::ReferenceCountedObjectPtr<oc::VoteProvider> vote;
    std::shared_ptr<RecordingNotifier> notifier;
    juce::ReferenceCountedObjectPtr<oc::LibraryImp> library;
    std::unique_ptr<oc::LibraryEventRecorder> recorder;
    std::unique_ptr<oc::HeadlessTransport> transport;

private:
    std::unique_ptr<LibrarySeed> seeded;
};
} // namespace orvane_test
