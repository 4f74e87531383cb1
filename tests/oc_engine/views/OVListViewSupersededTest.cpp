#include "ManualGuiQueue.h"
#include "common/Eventually.h"
#include "common/engine/LibraryFixture.h"

#include <oc_engine/views/OVListViewImp.h>

namespace
{
/** How each selected node's request ended: answered, failed or interrupted. */
class Endings : public oc::OVListView::Listener
{
public:
    void onOVListViewPrepareFinished(oc::IOVNode::Ptr node, oc::IOVNode::Ptr) override { note(node); }
    void onOVListViewPrepareError(oc::IOVNode::Ptr node, juce::String) override { note(node); }
    void onOVListViewTrackSourcePrepared(void*, oc::IOVNode::Ptr node, oc::OVTrackSource::Ptr,
                                         oc::TrackList::Ptr) override
    {
        note(node);
    }
    void onOVListViewPrepareInterrupted(oc::IOVNode::Ptr node) override
    {
        note(node);
        ++interruptions;
    }
    int endsOf(const oc::IOVNode* node) const { return count.count(node) ? count.at(node) : 0; }
    int total() const
    {
        int sum = 0;
        for (auto& [node, n] : count)
            sum += n;
        return sum;
    }
    int interruptions = 0;

private:
    void note(const oc::IOVNode::Ptr& node) { ++count[node.get()]; }
    std::map<const oc::IOVNode*, int> count;
};

oc::OVNode::Ptr node(int kind, const juce::String& name)
{
    return oc::OVNode::New(oc::OVNodeData::New(kind, name, "icon", {}, {}));
}
} // namespace

class OVListViewSupersededTest : public orvane_test::LibraryFixture
{
protected:
    void TearDown() override
    {
        if (view != nullptr)
            view->aboutToClose();
        view = nullptr;
        gui.synchronize();
        LibraryFixture::TearDown();
    }
    bool settleUntil(const std::function<bool()>& condition)
    {
        return orvane_test::eventually(
            [&]
            {
                gui.synchronize();
                return condition();
            });
    }

    orvane_test::ManualGuiQueue gui;
    Endings endings;
    juce::ReferenceCountedObjectPtr<oc::OVListViewImp> view;
};

// A panel counts one open request per selection (the top bar's busy signal): every selection must end in
// exactly one answer, error or interruption, also when the library's answer arrives after a newer
// selection or a new root took its place.
TEST_F(OVListViewSupersededTest, EverySelectionEndsExactlyOnceAlsoWhenItsAnswerArrivesLate)
{
    auto& s = seed();
    s.addRadio("Jazz FM", 5);
    s.addPlaylist("Road");
    openLibrary();
    auto root = node(0, "root");
    std::vector<oc::OVNode::Ptr> picks{node(6, "Favorites"), node(7, "Recently Played"),
                                       node(18, "Playlists"), node(6, "Favorites again")};
    for (auto& pick : picks)
        root->addChild(pick);
    view = new oc::OVListViewImp(library.get(), gui, root.get(), false);
    view->addListener(&endings);

    // Selections the library answers at once: the later ones overtake the earlier answers in flight.
    for (auto& pick : picks)
        view->selectNode(pick.get());
    ASSERT_TRUE(settleUntil([&] { return endings.total() >= (int) picks.size(); }));
    settle();
    gui.synchronize();
    for (auto& pick : picks)
        EXPECT_EQ(endings.endsOf(pick.get()), 1) << pick->getName();

    // An answer that comes after the view changed its root belongs to no shown selection any more.
    view->selectNode(picks[0].get());
    view->setNode(root.get());
    ASSERT_TRUE(settleUntil([&] { return endings.endsOf(picks[0].get()) == 2; }));
    settle();
    gui.synchronize();
    EXPECT_EQ(endings.endsOf(picks[0].get()), 2);
    EXPECT_GE(endings.interruptions, 1);
}
