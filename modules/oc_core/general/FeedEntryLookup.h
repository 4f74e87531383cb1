#pragma once

#include <oc_core/general/FeedEntry.h>

#include <map>

namespace oc
{
/** The lists a lookup can open, kept as text under "st" in its parameters. */
struct FeedSearchType
{
    enum ESearchType : int
    {
        eStart = 0,     ///< recently played, else favourites, else popular stations
        eFavorites = 1, ///< personal radios, stations and playlists
        eRecents = 2,
        eDirectory = 3, ///< ordered by the sort key
        eByGenre = 4,
        eSearch = 5,
        eFavoriteStations = 6,
        ePersonalRadios = 7,
        ePlaylists = 8,
        eSuggestRadio = 9,
        eGiveFeedback = 10,
        eEmpty = 11
    };
};

/** The directory's orders, kept under "sb". */
struct FeedSortBy
{
    enum ESortBy : int
    {
        ePopular = 0,
        eRecommended = 1,
        eNew = 2
    };
};

/** A row that opens another list: a query of the station directory on the web API (Url and Params are
    sent as they stand) or one of the local lists. */
class FeedEntryLookup : public FeedEntry
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FeedEntryLookup>;
    using ParamMap = std::map<juce::String, juce::String>;

    FeedEntryLookup() = default;

    /** A directory lookup with the caption and icon of its search type (and sort key). */
    static Ptr Create(FeedSearchType::ESearchType search, const juce::String& text,
                      FeedSortBy::ESortBy sortBy, bool activeOnly);

    void InitFromJson(juce::var& json) override;
    int Type() const override { return eLookup; }
    bool isEntryFor(ITrackSource::Ptr) const override { return false; }
    int DisplayHeight() const override { return Subtext().isNotEmpty() ? 60 : 42; }

    /** A separate lookup with the same texts, address and parameters. */
    Ptr clone() const;

    const juce::String& Url() const { return url; }
    void Url(const juce::String& value) { url = value; }
    const ParamMap& Params() const { return params; }
    void Params(const ParamMap& value) { params = value; }

    /** The text shown and searched for ("tx"). */
    void SetText(const juce::String& text);
    /** "st" as an integer; 3 when absent. */
    int SearchType() const;
    void SearchType(int type);
    /** "sb" as an integer; 0 when absent. */
    int SortBy() const;

private:
    juce::String url;
    ParamMap params;
};
} // namespace oc
