/*
 * Moves usage logging, analytics and vote access onto one worker thread, so the repositories, the
 * tracker and the sync state are used there without locks. The public calls post work to the
 * worker's queue; between such calls threadIdle() waits for the next timed sync and gives way as
 * soon as something is queued. Database work from the queue passes through guarded(), which turns
 * exceptions into trace lines. Start() comes first, Close() ends the timed syncs while logging
 * goes on, and Stop() drains the queue before it ends the worker. Only the reachability provider
 * is shared between threads and has its own lock.
 */
#include <oc_core/providers/VoteProvider.h>

#include <kt_concurrent/threads/InterruptibleThread.h>

#include <oc_core/webservices/WebAPI.h>

#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/ITrackRef.h>

#include <thread>

namespace oc
{
namespace
{
juce::int64 nowMs()
{
    return juce::Time::currentTimeMillis();
}
} // namespace

VoteProvider::VoteProvider() : tracker(std::make_unique<PiwikTracker>()) {}

VoteProvider::~VoteProvider()
{
    // Queued calls use the tracker, the repositories and this object, so the worker has to end
    // before any of them is destroyed.
    Stop();
    // The tracker goes first: it records the end of this visit.
    tracker.reset();
}

void VoteProvider::SetNetworkReachabilityService(INetworkReachabilityProvider::Ptr provider)
{
    const juce::ScopedLock guard(reachabilityLock);
    reachability = std::move(provider);
}

void VoteProvider::Start()
{
    started = true;
    worker.start(this);
    const juce::ScopedLock guard(reachabilityLock);
    // Passing the worker as the queue brings OnNetworkStatusChanged() onto the thread that reads
    // wifi in threadIdle(), so the flags can be plain bools.
    if (reachability != nullptr)
        reachability->AddListener(this, &worker);
}

void VoteProvider::Close()
{
    {
        const juce::ScopedLock guard(reachabilityLock);
        if (reachability != nullptr)
            reachability->RemoveListener(this);
    }
    worker.queue(&VoteProvider::close, this);
}

void VoteProvider::Stop()
{
    if (started.load() && !stopped.exchange(true))
    {
        // Calls still pending when the queue closes would run on this thread, beside the worker's own work
        // on the same connection; so the worker drains them itself first. Its transfer in flight is
        // interrupted by the marker, so this is prompt.
        auto drained = std::make_shared<juce::WaitableEvent>();
        // The lambda holds its own share of the event, so if the wait below gives up after 10
        // seconds, a late signal still finds it alive.
        worker.queuef([drained] { drained->signal(); });
        drained->wait(10000);
        worker.stop(true);
    }
    const juce::ScopedLock guard(reachabilityLock);
    reachability = nullptr;
}

void VoteProvider::LogActivity(UserActivityType::eUserActivityType type, juce::ReferenceCountedObjectPtr<Radio> radio,
                               bool)
{
    worker.queue(&VoteProvider::logRadio, this, (int) type, std::move(radio));
}

void VoteProvider::LogActivity(UserActivityType::eUserActivityType type,
                               juce::ReferenceCountedObjectPtr<ITrackRef> ref, bool)
{
    worker.queue(&VoteProvider::logTrackRef, this, (int) type, std::move(ref));
}

void VoteProvider::LogActivity(UserActivityType::eUserActivityType type, bool)
{
    worker.queue(&VoteProvider::logBare, this, (int) type);
}

void VoteProvider::trackPageView(const juce::String& path, const juce::String& title)
{
    // The outer lambda copies both texts because it runs after this call has returned; the inner
    // one may capture by reference since guarded() calls it before it returns.
    worker.queuef([this, path, title] { guarded([&] { tracker->trackPageView(path, title); }); });
}

void VoteProvider::trackGoal(int goal)
{
    trackGoal(goal, -1.0);
}

void VoteProvider::trackGoal(int goal, double revenue)
{
    worker.queuef([this, goal, revenue] { guarded([&] { tracker->trackGoal(goal, revenue); }); });
}

void VoteProvider::setTrackingInfo(int width, int height)
{
    worker.queuef([this, width, height] { tracker->setScreenSize(width, height); });
}

void VoteProvider::GetVotes()
{
    // The votes are read before anything is handed to the listeners, so if the read throws or the
    // database is not open, they get no callback at all.
    worker.queuef([this] { guarded([&] { listeners.queue(&Listener::onVoteProviderVotes, votes.Get()); }); });
}

void VoteProvider::GetVote(const juce::String& artist, const juce::String& title)
{
    worker.queuef(
        [this, artist, title]
        {
            guarded([&]
                    { listeners.queue(&Listener::onVoteProviderVote, artist, title, votes.Get(artist, title)); });
        });
}

void VoteProvider::SyncVotes()
{
    worker.queue(&VoteProvider::sync, this);
}

void VoteProvider::ClearVotes()
{
    worker.queuef([this] { guarded([&] { votes.Clear(); }); });
}

void VoteProvider::AddListener(Listener* listener, kt::CallQueue* queue)
{
    listeners.add(listener, *queue);
}

void VoteProvider::RemoveListener(Listener* listener)
{
    listeners.remove(listener);
}

void VoteProvider::OnNetworkStatusChanged(bool newWifi, bool newWwan)
{
    wifi = newWifi;
    wwan = newWwan;
}

//==================================================================================================
void VoteProvider::guarded(const std::function<void()>& work)
{
    // A failed call ends as a line in the trace and does not reach the worker's loop; whoever
    // queued it is not told.
    try
    {
        // Without its connection (it could not be opened at start) the worker only reports.
        if (database == nullptr)
            throw std::runtime_error("VoteProvider: the database is not open");
        work();
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
    }
}

void VoteProvider::threadInit()
{
    worker.setPriority(0);
    try
    {
        database = Database::Init(Options::DatabaseFile());
        votes.Init(database);
        activities.Init(database);
        const auto bundle = Options::AppID();
        // An empty application ID counts as development, even if a release identifier were empty
        // too.
        const bool release = bundle.isNotEmpty() && (bundle == Options::ReleaseBundleIdentifier1() ||
                                                     bundle == Options::ReleaseBundleIdentifier2());
        tracker->initialize(database, HttpHelper::PiwikUrl(), release ? 2 : 3,
                            release ? Options::PiwikReleaseToken() : Options::PiwikDevelopmentToken(),
                            release ? Options::PiwikReleasePageBase() : Options::PiwikDevelopmentPageBase());
        if (Options::AppID() == "OrvaCare")
            tracker->setTrackingIsActive(false);
    }
    catch (const std::exception& e)
    {
        // A later step may have thrown after the database was opened. Null is what guarded() and
        // runSync() test, so a half-finished setup is treated like no connection.
        database = nullptr;
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
    }
    // Back-dates the last sync so that the normal interval test gives the shorter first delay.
    // With the defaults this is now - (1,800,000 - 120,000) ms, and adding the interval of
    // 1,800,000 makes the first sync due 120,000 ms from now.
    lastSyncMs = nowMs() - (schedule.syncIntervalMs - schedule.firstSyncDelayMs);
}

void VoteProvider::threadExit()
{
    votes.Close();
    activities.Close();
}

bool VoteProvider::waitUntil(juce::int64 dueMs)
{
    // A call pushed to the queue (the shut-down's among them) wakes the wait at once, not at the next poll.
    auto* self = kt::InterruptibleThread::getCurrentThread();
    for (;;)
    {
        // Looking for pending work before the clock means that a queued call goes ahead of a sync
        // that is already due.
        if (worker.interruptionPoint())
            return true;
        const auto left = dueMs - nowMs();
        if (left <= 0)
            return false;
        // The time left is worked out again after each step, so no sleep goes past the due time:
        // with 2,500 ms left and a poll of 1,000 the steps are 1,000, 1,000 and about 500.
        const auto step = (int) juce::jmin<juce::int64>(left, schedule.pollMs);
        // Off an interruptible thread there is nothing to wake the sleep, so a queued call is
        // noticed only after the current step.
        if (self != nullptr)
        {
            if (self->wait(step))
                return true;
        }
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(step));
    }
}

bool VoteProvider::threadIdle()
{
    for (;;)
    {
        // The deadline comes from a member and not from a local, so leaving for a queued call and
        // coming back later resumes the same wait; frequent logging cannot push the sync back.
        if (waitUntil(lastSyncMs + schedule.syncIntervalMs))
            return true;
        // Without Wi-Fi the check still counts as done and the time below moves on. A link that
        // returns a minute after a skipped check therefore waits for the rest of the interval.
        if (wifi && !closed)
        {
            try
            {
                // An interrupted sync leaves lastSyncMs as it was, so it is still due and starts
                // again when the worker is next idle.
                if (runSync())
                    return true;
            }
            catch (const std::exception& e)
            {
                CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
                // Retry after a pause rather than at once: a lasting fault must not keep the worker spinning.
                lastSyncMs = nowMs() - schedule.syncIntervalMs + schedule.failureBackoffMs;
                // Skips the assignment at the end of the loop, which would put the full interval
                // back.
                continue;
            }
        }
        if (closed)
            return false;
        lastSyncMs = nowMs();
    }
}

bool VoteProvider::runSync()
{
    if (database == nullptr)
        throw std::runtime_error("VoteProvider: the database is not open");
    WebAPIResult result(true, {});
    // True means interrupted: the analytics upload is then not begun, so the waiting calls get
    // their turn first.
    if (WebAPI::LogUserActivity(&worker, result, activities))
        return true;
    return tracker->performBulkTrack(&worker);
}

void VoteProvider::sync()
{
    // The interrupted result is dropped and lastSyncMs is not touched, so a requested sync is not
    // repeated from here and the timed one still comes when it was due.
    guarded([this] { runSync(); });
}

void VoteProvider::close()
{
    // Runs on the worker, where threadIdle() reads the flag, so it needs no lock or atomic.
    closed = true;
}

void VoteProvider::logRadio(int type, juce::ReferenceCountedObjectPtr<Radio> radio)
{
    if (radio == nullptr)
        return;
    guarded([&] { activities.Insert(type, *radio); });
}

void VoteProvider::logTrackRef(int type, juce::ReferenceCountedObjectPtr<ITrackRef> ref)
{
    if (ref == nullptr)
        return;
    guarded([&] { activities.Insert(type, *ref); });
}

void VoteProvider::logBare(int type)
{
    guarded([&] { activities.Insert(type); });
}
} // namespace oc
