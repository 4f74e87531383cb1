/*
 * Runs the account-linking steps one after another on a worker thread. The public calls mostly
 * just queue their private counterparts, and the outcome of a link request goes to the registered
 * listeners. HandleUrl is the exception: it checks the address on the calling thread, because its
 * caller needs the answer at once.
 */
#include <oc_core/webservices/soundcloud/SoundCloudProvider.h>

#include <oc_core/webservices/ServiceSetting.h>

namespace oc
{
ISoundCloudProvider::Ptr ISoundCloudProvider::New()
{
    return new SoundCloudProvider();
}

SoundCloudProvider::SoundCloudProvider() = default;

SoundCloudProvider::~SoundCloudProvider()
{
    // The worker is stopped while all members still exist: listeners is declared after worker, so
    // it would be destroyed first, and queued steps use it.
    worker.stop(true);
}

void SoundCloudProvider::Start()
{
    worker.start(this);
}

void SoundCloudProvider::Stop()
{
    worker.stop(true);
}

void SoundCloudProvider::Close()
{
    worker.queue(&SoundCloudProvider::CloseImpl, this);
}

void SoundCloudProvider::Link()
{
    worker.queue(&SoundCloudProvider::LinkImpl, this);
}

bool SoundCloudProvider::HandleUrl(juce::String url)
{
    if (!url.startsWithIgnoreCase(GetSoundCloudAPIImpl()->RedirectURI()))
        return false;
    worker.queue(&SoundCloudProvider::HandleUrlImpl, this, url);
    return true;
}

void SoundCloudProvider::AuthorizeFinished()
{
    worker.queue(&SoundCloudProvider::NothingImpl, this);
}

void SoundCloudProvider::DeAuthorize()
{
    worker.queue(&SoundCloudProvider::NothingImpl, this);
}

void SoundCloudProvider::AddListener(Listener* listener, kt::CallQueue* queue)
{
    // The queue is dereferenced here, so it must not be null.
    listeners.add(listener, *queue);
}

void SoundCloudProvider::RemoveListener(Listener* listener)
{
    listeners.remove(listener);
}

void SoundCloudProvider::threadInit()
{
    worker.setPriority(0);
    worker.interruptionPoint();
}

// Builds a new object on every call and touches no member, so HandleUrl can use it on its caller's
// thread while the worker runs LinkImpl.
ISoundCloudAPI::Ptr SoundCloudProvider::GetSoundCloudAPIImpl() const
{
    return ISoundCloudAPI::New(ServiceSetting("SoundCloudClientID"), ServiceSetting("SoundCloudClientSecret"),
                               Options::SoundCloudAccessToken(), Options::SoundCloudAccessTokenSecret());
}

void SoundCloudProvider::LinkImpl()
{
    token.clear();
    tokenSecret.clear();
    const auto url = GetSoundCloudAPIImpl()->ConnectUrl();
    // An empty address means the settings lack the web address or the client id, so listeners get
    // either the error or the page to open.
    if (url.isEmpty())
        listeners.queue(&Listener::OnSoundCloudError,
                        juce::String("The audio-sharing service is not configured"));
    else
        listeners.queue(&Listener::OnSoundCloudNeedsAuthorize, url);
}

void SoundCloudProvider::HandleUrlImpl(juce::String url)
{
    // The completion of the link is not part of this system: the address is only read.
    juce::URL redirect(url);
    juce::ignoreUnused(redirect);
}
} // namespace oc
