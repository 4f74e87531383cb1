#pragma once

#include <oc_core/tracksources/IRadioSource.h>
#include <oc_core/tracksources/ITrackSource.h>

#include <oc_basics/db/Repository.h>
#include <oc_data/radio/RadioRepository.h>

#include <vector>

namespace oc
{
class PersonalRadio;
class PersonalPlaylist;

/** Stores the track sources in table TrackSource and the radio sources of each personal radio in table
    PersonalRadioRadioSource, and reads them back as personal radios and personal playlists. Every
    statement is prepared for one call. [[ connection_thread ]] only. */
class TrackSourceRepository : public Repository
{
public:
    using PersonalRadios = std::vector<juce::ReferenceCountedObjectPtr<PersonalRadio>>;
    using PersonalPlaylists = std::vector<juce::ReferenceCountedObjectPtr<PersonalPlaylist>>;

    /** On a new connection to the library database. */
    TrackSourceRepository();
    explicit TrackSourceRepository(Database::Ptr database);
    ~TrackSourceRepository() override;

    static const char* const selectList;

    ITrackSource::Ptr getByID(juce::int64 id);
    /** The vector readers append; rows of unknown kinds are left out. */
    void getRecents(PersonalRadios& out);
    void getRecents(PersonalPlaylists& out);
    void getFavorites(PersonalRadios& out);
    void getFavorites(PersonalPlaylists& out);
    void getPersonalRadios(PersonalRadios& out);
    void getPlaylists(PersonalPlaylists& out);

    /** The hidden personal radio (not user-created) that wraps the radio source, or null. */
    juce::ReferenceCountedObjectPtr<PersonalRadio> getPersonalRadioByRadioSource(juce::int64 radioSourceID,
                                                                                 IRadioSource::eType type);

    bool isFavorite(const ITrackSource& source);
    bool exists(const ITrackSource& source);
    void insert(ITrackSource& source);
    void update(ITrackSource& source);
    /** Returns true when the source was inserted. */
    bool insertOrUpdate(ITrackSource& source);
    void remove(const ITrackSource& source);
    /** Deletes the TrackSource row, its links, its playlist row and the playlist's entry rows. */
    void remove(juce::int64 trackSourceID, juce::int64 playlistID);
    void clear();

    /** The radio sources linked to the personal radio, in row order; links that give none are skipped. */
    std::vector<IRadioSource::Ptr> loadSources(juce::int64 trackSourceID);
    /** A station source for a link of type 0 whose station row exists; null otherwise. */
    IRadioSource::Ptr radioSourceFromDB(juce::int64 id, IRadioSource::eType type);
    void insertOrUpdateRadioSource(const IRadioSource& source);
    /** Makes the link rows match the personal radio's sources. */
    void insertOrUpdateSources(PersonalRadio& radio);

    /** The track source the mobile front end played last (its own setting key), or null. */
    static ITrackSource::Ptr getLastPlayed();
    /** The settings key under which the mobile layer remembers its current track source. It differs from
        the desktop's key, which would read the id as a station. */
    static const char* const currentTrackSourceKey;
    static void storeCurrentTrackSourceID(Database& database, juce::int64 id);
    static juce::int64 currentTrackSourceID(Database& database);

    RadioRepository& radios() { return radioRepository; }

private:
    template <class Kind>
    void appendWhere(const char* condition, std::vector<juce::ReferenceCountedObjectPtr<Kind>>& out);
    void bindCommon(sqlite3_stmt** stmt, int first, const ITrackSource& source);

    RadioRepository radioRepository;
};
} // namespace oc
