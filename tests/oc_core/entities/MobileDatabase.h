#pragma once

#include "../webservices/WebServiceSettings.h"

#include <oc_core/entities/Media.h>
#include <oc_core/entities/MobileSchema.h>

#include <oc_data/library/ArtistRepository.h>

namespace orvane_test
{
/** A private data folder whose library database (desktop schema) also holds the mobile layer's tables,
    with one connection on it and helpers to make artists and media files. */
class MobileDatabase
{
public:
    MobileDatabase() : db(oc::Database::Create(oc::Options::DatabaseFile())), artists(db)
    {
        oc::MobileSchema::Create(*db);
    }
    ~MobileDatabase() { artists.Close(); }

    oc::Artist::Ptr artist(const juce::String& name)
    {
        if (auto known = artists.getByName(name))
            return known;
        oc::Artist::Ptr a = new oc::Artist();
        a->Name(name);
        artists.insert(a);
        return a;
    }

    /** A finished, unsaved media of the given length whose audio file exists in "medias". */
    oc::Media::Ptr media(const juce::String& artistName, const juce::String& title, double seconds = 200.0,
                         bool withFile = true)
    {
        const auto name = oc::Media::CreateUniqueFilename(oc::FeedFormat::eMP3);
        if (withFile)
            oc::Options::StorageDirectory().getChildFile(name).replaceWithText("audio bytes of " + title);
        oc::Media::Ptr m = new oc::Media(name, "audio/mpeg", 0, 1000, false);
        m->SetBegin(0, 0, 0, 44100);
        const auto frames = (juce::int64)(seconds * 44100);
        m->SetEnd(1000, frames, frames, 1000);
        m->MediaArtist(artist(artistName));
        m->Title(title);
        return m;
    }

    WebServiceSettings settings;
    oc::Database::Ptr db;
    oc::ArtistRepository artists;
};
} // namespace orvane_test
