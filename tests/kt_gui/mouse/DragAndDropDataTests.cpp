/*
 * Checks a drag payload that holds values of mixed types, first by direct lookup and then through
 * real pointer drags between components. A source puts a list of track references and its own
 * component pointer into the payload and wraps it in the drag description. Targets are asked for
 * interest through a lookup by type, then record what reaches them in counters and copies that the
 * tests read after the drag has ended. Every drag gets a window of its own, so the counters start
 * at zero.
 */
#include <kt_gui/mouse/DragAndDropData.h>
#include <oc_data/tracks/ITrackList.h>
#include <oc_data/tracks/ITrackRef.h>

#include <common/GuiTestSupport.h>
#include <gtest/gtest.h>

using namespace orvane_test;
using kt::DragAndDropData;

namespace
{
/** A library entry as far as a drag needs it. */
struct TrackRef : oc::ITrackRef
{
    explicit TrackRef(juce::int64 i) : id(i) {}
    juce::int64 getTrackRefID() const override { return id; }
    oc::ITrackMedia::Ptr getITrackMedia() const override { return nullptr; }
    oc::ITrack::Ptr getITrack() const override { return nullptr; }
    juce::ReferenceCountedObjectPtr<oc::ITrackList> getITrackList() const override { return nullptr; }
    int getPos() const override { return 0; }
    bool getPinned() const override { return false; }
    juce::String getColumnString(int) const override { return {}; }
    juce::int64 id;
};

using TrackRefs = std::vector<oc::ITrackRef::Ptr>;

// A related pair of types shows that the lookup goes by the stored type itself and does not
// convert to a base class.
struct Base
{
    virtual ~Base() = default;
    int v = 0;
};
struct Derived : Base
{
};
} // namespace

TEST(DragAndDropData, FindMatchesTheExactStoredTypeAndReturnsTheFirst)
{
    DragAndDropData data;
    EXPECT_FALSE(data.find<int>());
    data.add(7);
    data.add(9);
    data.add(juce::String("text"));
    EXPECT_EQ(data.getCount(), 3);

    int found = -1;
    EXPECT_TRUE(data.find(&found));
    EXPECT_EQ(found, 7);
    EXPECT_TRUE(data.find<int>()); // a null result only answers

    double untouched = 1.5;
    EXPECT_FALSE(data.find(&untouched));
    EXPECT_EQ(untouched, 1.5);

    Derived derived;
    derived.v = 3;
    data.add(derived);
    Base base;
    EXPECT_FALSE(data.find(&base)); // stored as Derived, not Base
    Derived back;
    EXPECT_TRUE(data.find(&back));
    EXPECT_EQ(back.v, 3);
}

namespace
{
/** Starts a track drag when the mouse drags it, as every list of tracks does. */
struct TrackSource : juce::Component
{
    void mouseDrag(const juce::MouseEvent&) override
    {
        // mouseDrag comes again with each pointer move while the button is down, but one press may
        // start only one drag.
        if (started)
            return;
        started = true;
        auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
        // A test can set a description beforehand to drag something other than the track payload;
        // only a void one is filled in here.
        if (description.isVoid())
        {
            DragAndDropData::Ptr data = new DragAndDropData();
            data->add(TrackRefs{new TrackRef(11), new TrackRef(12)});
            // The lookup needs the exact stored type, so the pointer is stored as
            // juce::Component*. As a TrackSource* it would not be found by the target's
            // juce::Component* member.
            data->add(static_cast<juce::Component*>(this));
            // The var holds its own reference to the payload, which therefore outlives the local
            // pointer when this block ends.
            description = juce::var(data.get());
        }
        container->startDragging(description, this, juce::ScaledImage(), true);
    }
    juce::var description;
    bool started = false;
};

/** A drop target that takes one payload type. */
template <class Accepted>
struct TypedTarget : juce::Component, DragAndDropData::Target
{
    bool isInterestedInDragSource(const DragAndDropData& d, const SourceDetails&) override
    {
        return d.find<Accepted>();
    }
    void itemDragEnter(const DragAndDropData& d, const SourceDetails&) override
    {
        ++entered;
        // What is found on entry is kept apart from what is found on the drop, so a test can tell
        // that both calls carried the payload.
        d.find(&carried);
        d.find(&source);
    }
    void itemDragMove(const DragAndDropData&, const SourceDetails&) override { ++moves; }
    void itemDragExit(const DragAndDropData&, const SourceDetails&) override { ++exits; }
    void itemDropped(const DragAndDropData& d, const SourceDetails& details) override
    {
        d.find(&dropped);
        droppedAt = details.localPosition;
        ++drops;
    }
    int entered = 0, moves = 0, exits = 0, drops = 0;
    Accepted carried{}, dropped{};
    juce::Point<int> droppedAt;
    juce::Component* source = nullptr;
};

struct Window : juce::Component, juce::DragAndDropContainer
{
    Window()
    {
        // The element type is spelled out because the three members have different types, from
        // which no common list type can be deduced.
        for (auto* c : std::initializer_list<juce::Component*>{&source, &tracks, &strings})
            addAndMakeVisible(c);
        // Three squares of 60 pixels with gaps of 40 between them: the pointer leaves one before
        // it reaches the next, and the window needs 260 x 60.
        source.setBounds(0, 0, 60, 60);
        tracks.setBounds(100, 0, 60, 60);
        strings.setBounds(200, 0, 60, 60);
    }
    TrackSource source;
    TypedTarget<TrackRefs> tracks;
    TypedTarget<juce::String> strings;
};

/** Drags from the source to the point of the target with the server's pointer and waits until the drag
    (and its drag image) has ended. */
void dragFromSourceTo(Window& w, juce::Component& target, juce::Point<int> where)
{
    dragAndDrop(w.source, {30, 30}, target, where);
    EXPECT_TRUE(w.source.started);
    // The wait is limited to two seconds and its result is not checked here; a test that depends
    // on the end of the drag asks isDragAndDropActive itself.
    pumpUntil([&] { return !w.isDragAndDropActive(); }, 2000);
}
} // namespace

TEST(DragAndDropData, ATrackDragCarriesItsReferencesToATargetThatTakesThemAndDropsThere)
{
    Window w;
    OnScreen screen(w, 260, 60);
    // An off-centre point tells the coordinate systems apart: (20, 40) in the target is (120, 40)
    // in the window.
    dragFromSourceTo(w, w.tracks, {20, 40});
    EXPECT_EQ(w.tracks.entered, 1);
    EXPECT_GT(w.tracks.moves, 0);
    ASSERT_EQ(w.tracks.carried.size(), 2u);
    EXPECT_EQ(w.tracks.carried[0]->getTrackRefID(), 11);
    EXPECT_EQ(w.tracks.carried[1]->getTrackRefID(), 12);
    EXPECT_EQ(w.tracks.source, &w.source);

    ASSERT_EQ(w.tracks.drops, 1);
    ASSERT_EQ(w.tracks.dropped.size(), 2u);
    EXPECT_EQ(w.tracks.dropped[0]->getTrackRefID(), 11);
    EXPECT_EQ(w.tracks.dropped[1]->getTrackRefID(), 12);
    EXPECT_EQ(w.tracks.droppedAt, juce::Point<int>(20, 40)); // in the target's own coordinates
    EXPECT_EQ(w.tracks.exits, 0);                            // a drop is not a leave
    EXPECT_FALSE(w.isDragAndDropActive());
}

TEST(DragAndDropData, ADragThatLeavesItsTargetBeforeTheReleaseDropsNothingThere)
{
    Window w;
    OnScreen screen(w, 260, 60);
    ServerPointer pointer;
    pointer.moveTo(w.source);
    pointer.press();
    // Short steps inside the source with the button down give it its mouseDrag, so the drag is
    // running before the pointer heads for the target.
    for (auto x : {34, 38, 45})
        pointer.moveTo(w.source, {x, 30});
    pointer.moveTo(w.tracks);
    pointer.moveTo(w.tracks, {35, 30});
    EXPECT_EQ(w.tracks.entered, 1);
    // Back over the source, which takes no drops, and let go there.
    pointer.moveTo(w.source, {10, 10});
    pointer.release();
    pumpUntil([&] { return !w.isDragAndDropActive(); }, 2000);
    EXPECT_EQ(w.tracks.exits, 1);
    EXPECT_EQ(w.tracks.drops, 0);
}

TEST(DragAndDropData, TargetsOfAnotherTypeAndForeignDescriptionsAreIgnored)
{
    {
        Window w;
        OnScreen screen(w, 260, 60);
        // The payload holds track references and a component pointer but no string, so this target
        // declines and gets none of the calls.
        dragFromSourceTo(w, w.strings, {30, 30});
        EXPECT_EQ(w.strings.entered, 0);
        EXPECT_EQ(w.strings.moves, 0);
        EXPECT_EQ(w.strings.drops, 0);
    }
    // The second description is an object too, just not a drag payload, so being an object must
    // not be enough to reach a target.
    for (const auto& foreign : {juce::var("tracks"), juce::var(new juce::DynamicObject())})
    {
        Window w;
        w.source.description = foreign;
        OnScreen screen(w, 260, 60);
        dragFromSourceTo(w, w.tracks, {30, 30});
        EXPECT_EQ(w.tracks.entered, 0);
        EXPECT_EQ(w.tracks.moves, 0);
        EXPECT_EQ(w.tracks.drops, 0);
    }
}
