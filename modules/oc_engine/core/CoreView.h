#pragma once

#include <oc_engine/core/IOVCore.h>

#include <oc_basics/audio/BufferPoolHolder.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/GuiCallQueue.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace oc
{
class CoreView;

/** The library the user interface sees and the node selected in it. [[ message_thread ]] */
class LibraryView : public IOVCore::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onLibraryViewNodeSelected(IOVNode::Ptr node) {}
    };

    explicit LibraryView(CoreView& coreView);
    ~LibraryView() override;
    LibraryView(const LibraryView&) = delete;
    LibraryView& operator=(const LibraryView&) = delete;

    /** Only while a library is held; a burst of selections delivers only the last. */
    void selectNode(IOVNode::Ptr node);
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    ILibrary::Ptr getLibrary() const { return library; }
    IOVNode::Ptr getSelectedNode() const { return selectedNode; }

    void onCoreLibraryLoaded(ILibrary::Ptr library) override;

private:
    CoreView& coreView;
    kt::Listeners<Listener> listeners;
    ILibrary::Ptr library;
    IOVNode::Ptr selectedNode;
};

/** The hub the application creates at start-up and hands to every panel: it is the GUI call queue and holds
    the audio block pool, the usage-tracking provider, the core and the library view. [[ message_thread ]] */
class CoreView : public kt::GuiCallQueue
{
public:
    explicit CoreView(juce::ApplicationCommandManager* commands);
    /** The same on a given reachability provider (tests pass one on a fake monitor). */
    CoreView(juce::ApplicationCommandManager* commands, INetworkReachabilityProvider::Ptr reachability);
    ~CoreView() override;
    CoreView(const CoreView&) = delete;
    CoreView& operator=(const CoreView&) = delete;

    IOVCore& getCore() { return *core; }
    LibraryView& getLibraryView() { return *libraryView; }
    BufferPoolHolder::Ptr getBufferPool() { return pool; }
    VoteProvider* getActivityTracker() { return activityTracker.get(); }
    juce::ApplicationCommandManager* getCommandManager() { return commands; }

private:
    BufferPoolHolder::Ptr pool;
    juce::ReferenceCountedObjectPtr<VoteProvider> activityTracker;
    std::unique_ptr<IOVCore> core;
    std::unique_ptr<LibraryView> libraryView;
    juce::ApplicationCommandManager* commands = nullptr;
};
} // namespace oc
