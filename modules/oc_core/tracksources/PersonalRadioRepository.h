#pragma once

#include <oc_core/tracksources/PersonalRadio.h>

#include <oc_basics/db/Repository.h>
#include <oc_data/radio/RadioRepository.h>

#include <vector>

namespace oc
{
/** The older store of personal radios: table MobilePersonalRadio with its own link table
    MobilePersonalRadioRadioSource (its ids come from another sequence than the track sources'). Readers
    build each radio from its row and its links. Keeps the select-by-id and is-favourite statements until
    Close. [[ connection_thread ]] only. */
class PersonalRadioRepository : public Repository
{
public:
    using Radios = std::vector<PersonalRadio::Ptr>;

    /** On a new connection to the library database. */
    PersonalRadioRepository();
    explicit PersonalRadioRepository(Database::Ptr database);
    ~PersonalRadioRepository() override;

    void Close() override;

    PersonalRadio::Ptr GetByID(juce::int64 id);
    void GetFavorites(Radios& out);
    void Get(Radios& out);
    void GetRecents(Radios& out);
    /** The hidden personal radio (not user-created) that wraps the radio source, or null. */
    PersonalRadio::Ptr GetByRadioSource(juce::int64 radioSourceID, IRadioSource::eType type);
    /** GetByID of every id above 0, in order; radios found are appended. */
    void GetByIDs(const std::vector<juce::int64>& ids, Radios& out);
    /** The radio of the mobile layer's remembered current track source, on a new connection; null when
        none is remembered. */
    static PersonalRadio::Ptr GetLastPlayedRadio();

    bool IsFavorite(const PersonalRadio& radio);
    bool Exists(const PersonalRadio& radio);
    void Insert(PersonalRadio& radio);
    void Update(PersonalRadio& radio);
    /** Returns true when the radio was inserted. */
    bool InsertOrUpdate(PersonalRadio& radio);
    void InsertOrUpdateSources(PersonalRadio& radio);
    void InsertOrUpdateRadioSource(const IRadioSource& source);
    /** Replaces the radio's sources by those of its stored links. */
    void FillSources(PersonalRadio& radio);
    IRadioSource::Ptr RadioSourceFromDB(juce::int64 id, IRadioSource::eType type);
    void Delete(const PersonalRadio& radio);
    /** Deletes the radio's row, its links, its playlist row and the playlist's entry rows. */
    void Delete(juce::int64 trackSourceID, juce::int64 playlistID);
    void Clear();

private:
    PersonalRadio::Ptr fromRow(sqlite3_stmt* stmt);
    void appendWhere(const char* condition, Radios& out);
    void bindRadio(sqlite3_stmt** stmt, const PersonalRadio& radio);

    sqlite3_stmt* selectByIDStatement = nullptr;
    sqlite3_stmt* isFavoriteStatement = nullptr;
    RadioRepository radioRepository;
};
} // namespace oc
