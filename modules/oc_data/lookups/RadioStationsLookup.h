#pragma once

#include <oc_data/lookups/ServerNodeLookup.h>

namespace oc
{
/** The station directory's query ("/api/stations/get"): filter, sort, minimum bitrate and genre, paged.
    [[ message_thread ]] for changes and listeners, [[ any_thread ]] for reading the parameters. */
class RadioStationsLookup : public ServerNodeLookup
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<RadioStationsLookup>;

    static constexpr int nodeKind = 11;

    /** Told when a browse panel changed the query, so that the list reloads. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onRadioStationsLookupParamsChanged() = 0;
    };

    /** Empty texts get the directory's caption, icon and description. */
    static Ptr New(const juce::String& name, const juce::String& icon, const juce::String& tooltip,
                   const juce::String& accessibilityLabel);
    /** From a web-API object; sort, sort order, bitrate and genre always start at their defaults. */
    static Ptr New(const juce::var& json);

    ~RadioStationsLookup() override;

    /** Sort by 0, sort order 1, minimum bitrate 0, genre 0; empty texts get the directory's defaults. */
    void initDefaults();

    void setMinimumBitrate(int kbps) { params.setInt("mb", kbps); }
    int getMinimumBitrate() const { return params.getInt("mb", 0); }
    void setGenreID(int genreID) { params.setInt("ge", genreID); }
    int getGenreID() const { return params.getInt("ge", 0); }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    /** Calls every listener at once on the caller's thread. */
    void paramsChanged();

private:
    RadioStationsLookup(const juce::String& name, const juce::String& icon, const juce::String& tooltip,
                        const juce::String& accessibilityLabel);
    explicit RadioStationsLookup(const juce::var& json);

    juce::ListenerList<Listener> listeners;
};
} // namespace oc
