#pragma once

#include <oc_engine/public/ILibrary.h>

#include <kt_concurrent/threads/GuiCallQueue.h>

#include <vector>

namespace oc
{
/** The radios (feeds) of one personal radio, sorted by name. Built and used on the GUI thread; library
    events reach it on the queue it was made with. [[ gui_thread ]] */
class FeedView : public IFeedView, public ILibrary::Listener
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FeedView>;

    class Item
    {
    public:
        Item(int index, Radio::Ptr feed) : index(index), feed(std::move(feed)) {}
        int getIndex() const { return index; }
        Radio::Ptr getFeed() const { return feed; }

    private:
        int index;
        Radio::Ptr feed;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onFeedViewRefresh() {}
        virtual void onFeedViewAddFeed(Radio::Ptr radio) {}
        virtual void onFeedViewRemoveFeed(Radio::Ptr radio) {}
        virtual void onFeedViewUpdateRow(int row) {}
    };

    static Ptr New(kt::GuiCallQueue& guiQueue, ILibrary::Ptr library);

    FeedView(kt::GuiCallQueue& guiQueue, ILibrary::Ptr library);
    ~FeedView() override;

    /** Stops listening to the library and runs what is still queued for the view, so that no event
        reaches the listener after this returns. */
    void aboutToClose();
    void setListener(Listener* listener);
    void selectPersonalRadio(OVPersonalRadio::Ptr personalRadio);
    OVPersonalRadio::Ptr getPersonalRadio() const { return personalRadio; }
    int getEntryCount() const { return (int) rows.size(); }
    const Item& getEntry(int i) const { return rows[(size_t) i]; }

    // ILibrary::Listener
    void onLibraryAddFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio) override;
    void onLibraryRemoveFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio) override;

private:
    void build();

    ILibrary::Ptr library;
    kt::GuiCallQueue& guiQueue;
    Listener* listener = nullptr;
    OVPersonalRadio::Ptr personalRadio;
    std::vector<Item> rows;
    bool hasSnapshot = false;
    bool closed = false;
};
} // namespace oc
