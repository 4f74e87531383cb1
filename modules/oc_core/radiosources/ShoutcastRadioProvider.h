#pragma once

#include <oc_core/radiosources/IShoutcastRadioProvider.h>
#include <oc_core/radiosources/ShoutcastRadioRepository.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

namespace oc
{
/** The station directory importer: asks the directory service for its genres, then for the stations of
    each genre, and stores every MP3 station of at least 120 kbit/s not known yet (by its directory id).
    The service's address is the setting ShoutcastDirectoryUrl; while it is empty nothing is requested
    and the listeners hear an error. */
class ShoutcastRadioProvider : public IShoutcastRadioProvider, private kt::ThreadWithCallQueue::EntryPoints
{
public:
    ShoutcastRadioProvider();
    ~ShoutcastRadioProvider() override;

    void AddListener(Listener* listener, kt::CallQueue* queue) override;
    void RemoveListener(Listener* listener) override;
    void Start() override;
    void Refresh() override {}
    void Stop() override;
    void Close() override {}

    /** The lowest bit rate (kbit/s) a stored station has. */
    static constexpr int minimumBitrate = 120;
    static constexpr const char* notConfiguredText = "The station directory's address is not set";

private:
    void threadInit() override;
    bool threadIdle() override;

    /** Runs one import; true when its last request was interrupted. */
    bool import();
    /** The answer of one directory request; false when it was interrupted. */
    bool request(const std::map<juce::String, juce::String>& fields, juce::String& answer);
    juce::StringArray parseGenres(const juce::String& answer) const;
    /** Stores the genre's new stations; true when its request was interrupted. */
    bool importGenre(const juce::String& genre);
    void progress(const juce::String& text);

    kt::ThreadWithCallQueue worker{"Shoutcast radio importer"};
    kt::Listeners<IShoutcastRadioProvider::Listener> listeners;
    ShoutcastRadioRepository repository;
    Database::Ptr database;
    juce::String directoryUrl;
    juce::String tuneInBase;
};
} // namespace oc
