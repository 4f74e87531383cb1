/*
 * Loads, stores and deletes the photo rows of artists. The select and insert statements are
 * prepared on first use, kept as members and reset after use so that they can be bound again.
 * Close finalizes them and clears the pointers, so a later call simply prepares them anew.
 */
#include <oc_core/entities/ArtistImageRepository.h>

namespace oc
{
ArtistImageRepository::~ArtistImageRepository()
{
    // The statements belong to this class, so they must be finalized here, before the base
    // destructor runs.
    ArtistImageRepository::Close();
}

void ArtistImageRepository::Close()
{
    for (auto* stmt : {&getStatement, &insertStatement})
    {
        if (*stmt != nullptr)
            sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
}

void ArtistImageRepository::GetByArtistID(juce::int64 artistID, std::vector<ArtistImage::Ptr>& out)
{
    auto& db = *DB();
    if (getStatement == nullptr)
        db.Prepare(
            "SELECT AI.ArtistImageID, AI.ArtistID, AI.Filename FROM ArtistImage AI INNER JOIN Artist A ON "
            "AI.ArtistID=A.ArtistID WHERE AI.ArtistID = ?",
            &getStatement);
    db.BindInt64(&getStatement, 1, artistID);
    while (db.Step(&getStatement) == SQLITE_ROW)
    {
        ArtistImage::Ptr image = new ArtistImage();
        image->Fill(DB(), getStatement);
        out.push_back(image);
    }
    // SQLite refuses new bindings on a stepped statement until it is reset; the reset also ends
    // the read.
    if (getStatement != nullptr)
        db.Reset(&getStatement);
}

void ArtistImageRepository::Insert(ArtistImage::Ptr image)
{
    auto& db = *DB();
    if (insertStatement == nullptr)
        db.Prepare("INSERT INTO ArtistImage (ArtistID, Filename) VALUES (?, ?)", &insertStatement);
    db.BindInt64(&insertStatement, 1, image->ArtistID());
    db.BindText(&insertStatement, 2, image->Filename());
    image->ArtistImageID(db.ExecInsert(&insertStatement));
    db.Reset(&insertStatement);
}

void ArtistImageRepository::DeleteByArtistID(juce::int64 artistID)
{
    DB()->ExecNonQuery("DELETE FROM ArtistImage WHERE ArtistID = " + juce::String(artistID));
}
} // namespace oc
