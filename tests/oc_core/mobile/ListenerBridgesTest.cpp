/*
 * Checks that listener events turn into the right delegate messages. One table lists events with
 * the selector, the number of arguments and whether the delegate is asked first; a single loop
 * fires each row at a delegate that answers everything and at one that answers nothing. A second
 * test looks inside the arguments: how numbers, strings and counted objects are passed, and how
 * long an object is held. The checks read the delegate straight after the call, so the adapters
 * have to deliver before they return.
 */
#include "../tracksources/TrackSourceFakes.h"
#include "common/RecordingDelegate.h"

#include <oc_core/mobile/MobileListenerBridges.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
using orvane_test::RecordingDelegate;

// One event and what the delegate should see of it. A new adapter event is covered by adding a
// row; the loop in the test needs no change.
struct Row
{
    // Compared as a whole text, so the colons and the spelling of each part count.
    const char* selector;
    // True when the adapter must first ask whether the delegate answers the selector, and send
    // nothing if it does not. False means the message is sent without asking.
    bool optional;
    // Equals the number of colons in the selector, which can be less than the number of C++
    // parameters: OnArtistImage takes a media and an image, but its selector has one colon and one
    // argument is expected.
    size_t arguments;
    // Builds the adapter inside the call, so no adapter state passes from one delegate or row to
    // the next.
    std::function<void(oc::IDelegate*)> fire;
};

oc::Media::Ptr aMedia()
{
    // A new object on each call, so rows share no media.
    return new oc::Media("x.mp3", "audio/mpeg", 0, 10, false);
}

/** Every adapter's events, fired on a fresh adapter around the delegate. */
std::vector<Row> mobileAdapterTable()
{
    using namespace oc;
    // Rows that need a stream capture this helper by value, with [=]. They run after this function
    // has returned, so a capture by reference would refer to a local that no longer exists.
    auto stream = [] { return IAudioStream2::Ptr(new orvane_test::EntryStream(1, aMedia())); };
    return {
        {"onArtistImage:", false, 1,
         [](IDelegate* d) { ArtistImageListenerBridge(d).OnArtistImage(aMedia(), new ArtistImage()); }},
        {"onArtistImageLoadFinished:", false, 1,
         [](IDelegate* d) { ArtistImageListenerBridge(d).OnArtistImageLoadFinished(aMedia()); }},
        {"onFeedListSearchFinished:feedListType:listTitle:radios:", false, 4,
         [](IDelegate* d)
         {
             // Held by its counted pointer, which releases the adapter when the lambda ends; most
             // other rows use a temporary that lives until the end of the statement.
             FeedsProviderListenerBridge::Ptr b = new FeedsProviderListenerBridge(d);
             b->OnFeedListSearchFinished(nullptr, (FeedSearchType::ESearchType) 3, "Popular", {});
         }},
        {"onFeedListSearchError:error:", false, 2,
         [](IDelegate* d) { FeedsProviderListenerBridge(d).OnFeedListSearchError(nullptr, "no answer"); }},
        {"onFeedListChanged", false, 0,
         [](IDelegate* d) { FeedsProviderListenerBridge(d).OnFeedListChanged(); }},
        {"onFeedListUpdated:", false, 1,
         [](IDelegate* d) { FeedsProviderListenerBridge(d).OnFeedListUpdated({}); }},
        {"onCurrentStreamChanged:", true, 1,
         [=](IDelegate* d) { MixerListenerBridge(d).OnCurrentStreamChanged(stream()); }},
        {"onPlayChanged:", true, 1, [](IDelegate* d) { MixerListenerBridge(d).OnPlayChanged(true); }},
        {"onAudioMixerInterruptionStateChanged:", true, 1,
         [](IDelegate* d) { MixerListenerBridge(d).OnAudioMixerInterruptionStateChanged(true); }},
        {"onVolumeChanged:", true, 1,
         [](IDelegate* d)
         {
             // As the mixer sends it, through its listener interface.
             MixerListenerBridge bridge(d);
             // The interface call carries two values, yet the row expects one argument. The
             // adapter needs a name here because a temporary cannot be cast to a non-const
             // reference.
             static_cast<IAudioMixerListener&>(bridge).OnVolumeChanged(0.5f, false);
         }},
        {"onAudioMixerDeviceError:", true, 1,
         [](IDelegate* d) { MixerListenerBridge(d).OnAudioMixerDeviceError("gone"); }},
        {"onNetworkStatusChanged:andWWANStatus:", false, 2,
         [](IDelegate* d) { NetworkReachabilityListenerBridge(d).OnNetworkStatusChanged(true, false); }},
        {"onPlaylistControllerPlayChanged:play:", false, 2,
         [=](IDelegate* d)
         { PlaylistControllerListenerBridge(d).onPlaylistControllerPlayChanged(stream(), true); }},
        {"onPlaylistControllerCurrentTrackSourceChanged:", false, 1,
         [](IDelegate* d)
         { PlaylistControllerListenerBridge(d).onPlaylistControllerCurrentTrackSourceChanged(nullptr); }},
        {"onPlaylistControllerCurrentPersonalRadioChanged:", false, 1,
         [](IDelegate* d)
         { PlaylistControllerListenerBridge(d).onPlaylistControllerCurrentPersonalRadioChanged(nullptr); }},
        {"onPlaylistControllerListChanged", false, 0,
         [](IDelegate* d) { PlaylistControllerListenerBridge(d).onPlaylistControllerListChanged(); }},
        {"onPlaylistControllerEntryChanged:", false, 1,
         [](IDelegate* d) { PlaylistControllerListenerBridge(d).onPlaylistControllerEntryChanged({}); }},
        {"onPlaylistControllerNowPlayingChanged:", false, 1,
         [](IDelegate* d) { PlaylistControllerListenerBridge(d).onPlaylistControllerNowPlayingChanged({}); }},
        {"onPlaylistControllerNowPlayingPrepared:inSample:outSample:length:sampleRate:", false, 5,
         [](IDelegate* d) {
             // The braces make a default entry: this row checks the selector and the count of 5,
             // not the values.
             PlaylistControllerListenerBridge(d).onPlaylistControllerNowPlayingPrepared({}, 0, 10, 10, 44100);
         }},
        {"onPlay:isPlaying:", true, 2,
         [=](IDelegate* d) { AudioStreamListenerBridge(d).OnPlay(stream(), true); }},
        {"onPlayPos:withPlayPos:", true, 2,
         [=](IDelegate* d) { AudioStreamListenerBridge(d).OnPlayPos(stream(), 100); }},
        {"onPrepared:withInSample:outSample:andLength:andSampleRate:", true, 5,
         [=](IDelegate* d) { AudioStreamListenerBridge(d).OnPrepared(stream(), 0, 10, 10, 44100); }},
        {"onEnvelopesPrepared:withEnvelopes:", true, 2,
         [=](IDelegate* d) { AudioStreamListenerBridge(d).OnEnvelopesPrepared(stream(), nullptr); }},
        {"onSlideshowChanged:", false, 1,
         [](IDelegate* d) { SlideshowControllerListenerBridge(d).OnSlideshowChanged(aMedia()); }},
        {"onSlideshowModeChanged:withMode:", false, 2,
         [](IDelegate* d) { SlideshowControllerListenerBridge(d).OnSlideshowModeChanged(aMedia(), 1); }},
        {"onCurrentImageIndexChanged:withIndex:", false, 2,
         [](IDelegate* d) { SlideshowControllerListenerBridge(d).OnCurrentImageIndexChanged(aMedia(), 2); }},
        {"onNewImage:withImage:", false, 2,
         [](IDelegate* d) { SlideshowControllerListenerBridge(d).OnNewImage(aMedia(), new ArtistImage()); }},
        {"onImageLoadFinished:", false, 1,
         [](IDelegate* d) { SlideshowControllerListenerBridge(d).OnImageLoadFinished(aMedia()); }},
        {"onDropboxNeedsAuthorize:", false, 1,
         [](IDelegate* d) { DropboxListenerBridge(d).OnDropboxNeedsAuthorize("http://x"); }},
        {"onDropboxAuthorizeFinished", false, 0,
         [](IDelegate* d) { DropboxListenerBridge(d).OnDropboxAuthorizeFinished(); }},
        {"onDropboxBadToken", false, 0, [](IDelegate* d) { DropboxListenerBridge(d).OnDropboxBadToken(); }},
        {"onDropboxError:", false, 1, [](IDelegate* d) { DropboxListenerBridge(d).OnDropboxError(""); }},
        {"onDropboxStateChanged", false, 0,
         [](IDelegate* d) { DropboxListenerBridge(d).OnDropboxStateChanged(); }},
        {"onSoundCloudNeedsAuthorize:", false, 1,
         [](IDelegate* d) { SoundCloudListenerBridge(d).OnSoundCloudNeedsAuthorize("http://x"); }},
        {"onSoundCloudAuthorizeFinished", false, 0,
         [](IDelegate* d) { SoundCloudListenerBridge(d).OnSoundCloudAuthorizeFinished(); }},
        {"onSoundCloudBadToken", false, 0,
         [](IDelegate* d) { SoundCloudListenerBridge(d).OnSoundCloudBadToken(); }},
        {"onSoundCloudError:", false, 1,
         [](IDelegate* d) { SoundCloudListenerBridge(d).OnSoundCloudError("e"); }},
        {"onCurrentTrackSourceChanged:", false, 1,
         [](IDelegate* d) { CoreListenerBridge(d).onCurrentTrackSourceChanged(nullptr); }},
        {"onCurrentPersonalRadioChanged:", false, 1,
         [](IDelegate* d) { CoreListenerBridge(d).onCurrentPersonalRadioChanged(nullptr); }},
        {"onPersonalRadioSourcesChanged:sources:", false, 2,
         [](IDelegate* d) { PersonalRadioListenerBridge(d).onPersonalRadioSourcesChanged(nullptr, {}); }},
        {"onPersonalRadioStateChanged:newState:", false, 2,
         [](IDelegate* d) {
             // The null radio has to pass through as well; the message still needs both of its
             // arguments.
             PersonalRadioListenerBridge(d).onPersonalRadioStateChanged(nullptr, IPersonalRadio::eRecording);
         }},
        {"onTrackSourceStarted:", false, 1,
         [](IDelegate* d) { TrackSourceListenerBridge(d).onTrackSourceStarted(nullptr); }},
        {"onTrackSourcePlaylistChanged:playlist:", false, 2,
         [](IDelegate* d)
         { TrackSourceListenerBridge(d).onTrackSourcePlaylistChanged(nullptr, new Playlist()); }},
        {"onTrackSourcePlaylistEntryChanged:playlist:entry:", false, 3,
         [](IDelegate* d)
         { TrackSourceListenerBridge(d).onTrackSourcePlaylistEntryChanged(nullptr, new Playlist(), {}); }},
        {"onTrackSourceNextStreamChanged:current:next:", false, 3,
         [=](IDelegate* d)
         { TrackSourceListenerBridge(d).onTrackSourceNextStreamChanged(nullptr, stream(), nullptr); }},
        {"onForegroundStatusChanged:", false, 1,
         [](IDelegate* d) { IEnvironmentTrackerListenerBridge(d).onForegroundStatusChanged(false); }},
    };
}

// Runs each row twice. With an answering delegate both kinds of event arrive; with a silent one
// the required events still arrive and the optional ones do not.
TEST(MobileListenerBridges, EveryEventReachesItsSelectorAndOptionalOnesOnlyWhenAnswered)
{
    for (const auto& row : mobileAdapterTable())
    {
        // New for each row, so the recorded lists hold this row's messages alone. They are
        // compared as whole lists, which means that a message sent twice fails too.
        RecordingDelegate answering;
        row.fire(&answering);
        EXPECT_EQ(juce::StringArray(row.selector), answering.performed) << row.selector;
        EXPECT_EQ(row.arguments, answering.lastArguments.size()) << row.selector;
        // An optional event must ask exactly once, with its own selector; a required one must not
        // ask at all, hence the empty list.
        EXPECT_EQ(row.optional ? juce::StringArray(row.selector) : juce::StringArray(), answering.asked)
            << row.selector;

        RecordingDelegate silent;
        // Now the delegate denies knowing any selector. For onPlayChanged: the expected list is
        // empty, for onFeedListChanged it still holds that one selector.
        silent.answersAll = false;
        row.fire(&silent);
        EXPECT_EQ(row.optional ? juce::StringArray() : juce::StringArray(row.selector), silent.performed)
            << row.selector;
    }
}

// Looks at the arguments from inside the message, because the pointers in them are good only while
// it is being performed.
TEST(MobileListenerBridges, ValuesGoByValueAndObjectsAsCopiesHeldOnlyDuringTheMessage)
{
    oc::IAudioStream2::Ptr stream = new orvane_test::EntryStream(1, aMedia());
    // Taken as the baseline instead of assuming 1, so the checks below depend on the difference
    // alone.
    const int held = stream->getReferenceCount();
    RecordingDelegate delegate;
    // Stays 0 if the handler does not run. Since held is at least 1, the later comparison with
    // held + 1 then fails, so a lost message cannot go unnoticed.
    int duringMessage = 0;
    delegate.onPerform = [&](const juce::String&, const std::vector<oc::IDelegate::Argument>& arguments)
    {
        // The untyped pointer leads to a smart pointer, not to the stream itself, and must be cast
        // back to exactly that type. The copy is a different pointer object that refers to the
        // same stream.
        auto* copy = static_cast<oc::IAudioStream2::Ptr*>(std::get<void*>(arguments[0]));
        EXPECT_EQ(stream.get(), copy->get());
        duringMessage = stream->getReferenceCount();
        // std::get throws unless the argument holds exactly this type, so the line checks the
        // 64-bit type as well as the number.
        EXPECT_EQ(juce::int64(300), std::get<juce::int64>(arguments[1]));
    };
    oc::AudioStreamListenerBridge(&delegate).OnPlayPos(stream, 300);
    // One reference more during the message shows that the adapter holds a copy; the next line
    // shows that it is released afterwards. With a baseline of 1 the counts are 2 and then 1
    // again.
    EXPECT_EQ(held + 1, duringMessage);
    EXPECT_EQ(held, stream->getReferenceCount());

    // A string also travels as a pointer, this time to a juce::String, and is compared by its
    // text.
    delegate.onPerform = [&](const juce::String&, const std::vector<oc::IDelegate::Argument>& arguments)
    { EXPECT_EQ(juce::String("gone"), *static_cast<juce::String*>(std::get<void*>(arguments[0]))); };
    oc::MixerListenerBridge(&delegate).OnAudioMixerDeviceError("gone");
    // The volume goes in as a float and is read as a double. 0.25 is a power of two, so widening
    // it loses nothing and the comparison holds.
    delegate.onPerform = [&](const juce::String&, const std::vector<oc::IDelegate::Argument>& arguments)
    { EXPECT_DOUBLE_EQ(0.25, std::get<double>(arguments[0])); };
    // Called with the volume alone and on the adapter itself, unlike the table's row, which goes
    // through the listener interface with two values.
    oc::MixerListenerBridge(&delegate).OnVolumeChanged(0.25f);
}
} // namespace
