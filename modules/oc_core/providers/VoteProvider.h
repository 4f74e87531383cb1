#pragma once

#include <oc_core/entities/VoteTrack.h>
#include <oc_core/entities/VoteTrackRepository.h>
#include <oc_core/webservices/UserActivity.h>
#include <oc_core/webservices/UserActivityRepository.h>
#include <oc_core/webservices/piwiktracker/PiwikTracker.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_basics/notifiers/INetworkReachabilityProvider.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace oc
{
class Radio;
class ITrackRef;

/** The usage-tracking service: logs user activities in table UserActivity, feeds the analytics tracker,
    and every 30 minutes, while the machine reaches the network over Wi-Fi or a wired link, uploads both
    (the activities to the web API, the analytics requests to the tracker). It also owns the vote-track
    store.

    Everything runs on its own worker "VoteProvider Worker" with its own database connection; the public
    operations only queue and return at once. The reachability provider calls back on that worker too.
*/
class VoteProvider : public juce::ReferenceCountedObject,
                     public INetworkReachabilityProvider::NetworkListener,
                     public kt::ThreadWithCallQueue::EntryPoints
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<VoteProvider>;

    /** Receives votes on the queue it registered with. Nothing in the application listens. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onVoteProviderVotes(std::vector<VoteTrack> votes) = 0;
        /** The vote on one song, named by its artist and title. */
        virtual void onVoteProviderVote(juce::String artist, juce::String title, VoteTrack vote) = 0;
    };

    /** When syncs happen (tests shorten them). */
    struct Schedule
    {
        /** First sync after `Start`. */
        int firstSyncDelayMs = 2 * 60 * 1000;
        /** From the end of one sync check to the next. */
        int syncIntervalMs = 30 * 60 * 1000;
        /** How often the waiting loop looks at the clock. */
        int pollMs = 1000;
        /** Pause after a sync that failed with an exception, so a lasting fault does not keep the worker
            busy. */
        int failureBackoffMs = 60 * 1000;
    };

    VoteProvider();
    /** Stops the worker if it still runs, then destroys the tracker (which records this visit's end). */
    ~VoteProvider() override;

    /** Sets the schedule; before `Start` only. */
    void setSchedule(const Schedule& schedule) { this->schedule = schedule; }

    /** Keeps the provider, replacing any previous one. [[ any_thread ]] */
    void SetNetworkReachabilityService(INetworkReachabilityProvider::Ptr provider);
    /** Starts the worker, then listens to the reachability provider on the worker's queue. */
    void Start();
    /** Stops listening to reachability and queues the end of all syncs; logging still works. */
    void Close();
    /** Stops the worker and waits for it (an upload in flight is abandoned), then drops the reachability
        provider. */
    void Stop();

    /** Records an activity about a station (feed type 1). A connection failure (500) is not recorded again
        while an unsent one for the same station exists. [[ any_thread ]] */
    void LogActivity(UserActivityType::eUserActivityType type, juce::ReferenceCountedObjectPtr<Radio> radio,
                     bool flag);
    /** Records an activity about a track reference; a finished recording (22) only when it lasted at
        least 60 seconds. [[ any_thread ]] */
    void LogActivity(UserActivityType::eUserActivityType type, juce::ReferenceCountedObjectPtr<ITrackRef> ref,
                     bool flag);
    /** Records the bare type with the current time. [[ any_thread ]] */
    void LogActivity(UserActivityType::eUserActivityType type, bool flag);

    /** [[ any_thread ]] */
    void trackPageView(const juce::String& path, const juce::String& title);
    void trackGoal(int goal);
    void trackGoal(int goal, double revenue);
    /** The screen size sent as "res". [[ any_thread ]] */
    void setTrackingInfo(int width, int height);

    /** Queues onVoteProviderVotes with every vote. [[ any_thread ]] */
    void GetVotes();
    /** Queues onVoteProviderVote with the song's vote (empty when a text is empty). [[ any_thread ]] */
    void GetVote(const juce::String& artist, const juce::String& title);
    /** Runs one sync at once, whatever the schedule. [[ any_thread ]] */
    void SyncVotes();
    void ClearVotes();

    void AddListener(Listener* listener, kt::CallQueue* queue);
    void RemoveListener(Listener* listener);

    /** [[ worker ]] */
    void OnNetworkStatusChanged(bool wifi, bool wwan) override;

    /** The worker's queue (the reachability callbacks and tests use it). */
    kt::ThreadWithCallQueue& getWorker() { return worker; }

private:
    void threadInit() override;
    bool threadIdle() override;
    void threadExit() override;

    void close();
    void logRadio(int type, juce::ReferenceCountedObjectPtr<Radio> radio);
    void logTrackRef(int type, juce::ReferenceCountedObjectPtr<ITrackRef> ref);
    void logBare(int type);
    void sync();
    /** One sync; returns true when it was interrupted. */
    bool runSync();
    /** Sleeps in poll steps until due; returns true when work is pending or a stop is asked. */
    bool waitUntil(juce::int64 dueMs);
    void guarded(const std::function<void()>& work);

    INetworkReachabilityProvider::Ptr reachability;
    juce::CriticalSection reachabilityLock;
    kt::ThreadWithCallQueue worker{"VoteProvider Worker"};
    kt::Listeners<Listener> listeners;
    VoteTrackRepository votes;
    UserActivityRepository activities;
    std::unique_ptr<PiwikTracker> tracker;
    juce::ReferenceCountedObjectPtr<Database> database;
    Schedule schedule;
    /** Milliseconds (Time::currentTimeMillis) at the end of the last sync check. */
    juce::int64 lastSyncMs = 0;
    bool closed = false;
    bool wifi = false;
    bool wwan = false;
    std::atomic<bool> started{false};

    JUCE_DECLARE_NON_COPYABLE(VoteProvider)
};
} // namespace oc
