#pragma once

#include <oc_core/webservices/soundcloud/ISoundCloudAPI.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

namespace oc
{
/** Links the user's audio-sharing account: asked to link, it builds the service's connect page and
    tells its listeners to open it; the front end hands the page's redirect back through HandleUrl.
    The steps after the connect page are left empty. Every step runs on the worker "SoundCloud". */
class ISoundCloudProvider : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ISoundCloudProvider>;

    class Listener
    {
    public:
        virtual void OnSoundCloudNeedsAuthorize(juce::String url) = 0;
        virtual void OnSoundCloudAuthorizeFinished() {}
        virtual void OnSoundCloudBadToken() {}
        /** Sent when the service is not configured. */
        virtual void OnSoundCloudError(juce::String message) {}

    protected:
        ~Listener() = default;
    };

    ~ISoundCloudProvider() override = default;

    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;
    virtual void Link() = 0;
    /** True, after queuing the redirect step, when url starts with the redirect address (any case).
        [[ any_thread ]] */
    virtual bool HandleUrl(juce::String url) = 0;
    virtual void AuthorizeFinished() = 0;
    virtual void DeAuthorize() = 0;
    virtual void AddListener(Listener* listener, kt::CallQueue* queue) = 0;
    virtual void RemoveListener(Listener* listener) = 0;

    static Ptr New();
};

class SoundCloudProvider : public kt::ThreadWithCallQueue::EntryPoints, public ISoundCloudProvider
{
public:
    SoundCloudProvider();
    ~SoundCloudProvider() override;

    void Start() override;
    void Stop() override;
    void Close() override;
    void Link() override;
    bool HandleUrl(juce::String url) override;
    void AuthorizeFinished() override;
    void DeAuthorize() override;
    void AddListener(Listener* listener, kt::CallQueue* queue) override;
    void RemoveListener(Listener* listener) override;

private:
    void threadInit() override;
    bool threadIdle() override { return false; }

    ISoundCloudAPI::Ptr GetSoundCloudAPIImpl() const;
    void CloseImpl() { closed = true; }
    void LinkImpl();
    void HandleUrlImpl(juce::String url);
    void NothingImpl() {}

    juce::String token, tokenSecret;
    kt::ThreadWithCallQueue worker{"SoundCloud"};
    bool closed = false;
    kt::Listeners<Listener> listeners;
};
} // namespace oc
