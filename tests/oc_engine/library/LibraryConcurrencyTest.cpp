/*
 * Checks under load that the library's shared state changes as a whole. Three readers and a thread
 * that keeps adding and removing a listener run while the test thread activates two playlists, a
 * radio and nothing in turn. Readers take a ReadAccess and compare source, list, node and split
 * flag; the listener compares source, list and node as handed to it. Mismatches go into atomic
 * counters, which are compared with zero once the threads have ended.
 */
#include "common/engine/LibraryFixture.h"

#include <atomic>
#include <thread>

using orvane_test::LibraryFixture;

namespace
{
/** A listener that checks the state it is handed when it registers. */
struct InitialStateListener : oc::ILibrary::Listener
{
    std::atomic<int> inconsistent{0};
    void onLibraryTrackSourceActivated(oc::IOVNode::Ptr node, oc::OVTrackSource::Ptr source,
                                       oc::TrackList::Ptr list, bool, oc::IAudioSource::Ptr, bool,
                                       bool) override
    {
        // A null source is accepted as it is, because having nothing active is a whole state too.
        // Otherwise the list must belong to the source and the node must carry that very object.
        if (source != nullptr && (list == nullptr || list->getOwner() != source || node == nullptr ||
                                  node->getData().get() != source.get()))
            ++inconsistent;
    }
};
} // namespace

class LibraryConcurrencyTest : public LibraryFixture
{
};

TEST_F(LibraryConcurrencyTest, ReadersNeverSeeAHalfActivatedSource)
{
    const auto a = seed().addPlaylist("A");
    const auto b = seed().addPlaylist("B");
    const auto radio = seed().addRadio("R", 5);
    openLibrary();

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, reads{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back(
            [&]
            {
                while (!stop)
                {
                    {
                        // The inner block ends the read access before getFavoritesNode() is
                        // called, so that call is not made while the state is still held.
                        const oc::Library::SharedState::ReadAccess state(library->getSharedState());
                        const auto& s = *state;
                        // Without a source there must be no list either; node and split flag are
                        // not looked at then. With a source all fields must agree, and splitStream
                        // must be false for kind 1 and true for other kinds.
                        const bool whole =
                            s.activeTrackSource == nullptr
                                ? s.activeTrackList == nullptr
                                : (s.activeTrackList != nullptr &&
                                   s.activeTrackList->getOwner() == s.activeTrackSource &&
                                   s.activeNode != nullptr &&
                                   s.activeNode->getData().get() == s.activeTrackSource.get() &&
                                   s.splitStream == (s.activeTrackSource->getKind() != 1));
                        if (!whole)
                            ++torn;
                    }
                    if (library->getFavoritesNode() == nullptr)
                        ++torn;
                    ++reads;
                }
            });

    // Listeners come and go while the state changes; each is served a whole state.
    kt::ThreadWithCallQueue listenerThread("listeners");
    listenerThread.start(nullptr);
    InitialStateListener listener;
    std::thread registrar(
        [&]
        {
            while (!stop)
            {
                library->addListener(&listener, listenerThread);
                library->removeListener(&listener);
            }
        });

    constexpr int rounds = 60;
    for (int i = 0; i < rounds; ++i)
    {
        switch (i % 4)
        {
            case 0:
                library->setActive(a, 5, false, false, true);
                break;
            case 1:
                library->setActive(radio, 1, false, true, false);
                break;
            case 2:
                library->setActive(b, 5, false, false, true);
                break;
            default:
                library->setActive(oc::IOVNode::Ptr(), false, false, false);
                break;
        }
    }
    // Each round counts as one activation, the empty one included, so the 60th event means that
    // all changes were made while the other threads were still running.
    expectEvent("onLibraryTrackSourceActivated", rounds);
    stop = true;
    registrar.join();
    for (auto& reader : readers)
        reader.join();
    // Stopped after the registrar has been joined, so no registration can name a stopped queue,
    // and before the listener goes out of scope.
    listenerThread.stop(true);

    // Without a single finished read, zero torn states would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(listener.inconsistent.load(), 0);
}
