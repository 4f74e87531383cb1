// Exports recorded tracks of a library as tagged files into a folder, the way the export dialog does,
// and lists them in the M3U8 playlist beside them.
//
//   orvane-export [--data DIR] --out FOLDER [--template N] [--no-tags] [--playlist NAME]
//                 (--radio ID | --track ID [--track ID ...])
//
// An existing file is kept and the new one gets " (n)" before its extension.

#include <oc_basics/db/Database.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_data/library/AlbumRepository.h>
#include <oc_data/library/ArtistRepository.h>
#include <oc_data/radio/RadioRepository.h>
#include <oc_data/tracks/TrackRepository.h>
#include <oc_engine/export/TrackExport.h>

#include <iostream>

namespace
{
// Returns 2 so that a caller can write "return usage()"; this keeps a bad command line apart from
// 1, which stands for a failed run.
int usage()
{
    std::cerr
        << "usage: orvane-export [--data DIR] --out FOLDER [--template 0-10] [--no-tags] [--playlist NAME]\n"
           "                     (--radio ID | --track ID [--track ID ...])\n";
    return 2;
}

// Resolves a relative path against the current directory, while an absolute path comes back
// unchanged. juce::File itself expects absolute paths, so user input goes through here first.
juce::File fromCommandLine(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    // Decoded as UTF-8 because juce::String's plain char constructor is meant for ASCII, and paths
    // or playlist names may hold other characters.
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    juce::File out;
    // Negative means not chosen; the stored setting replaces it once the options are loaded.
    int scheme = -1;
    bool tags = true;
    juce::String playlist;
    juce::int64 radioID = 0;
    std::vector<juce::int64> trackIDs;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // An option that needs a value but stands last matches no branch below and ends in
        // usage().
        const bool hasValue = i + 1 < args.size();
        if (a == "--data" && hasValue)
            ::setenv("ORVANE_DATA_DIR", fromCommandLine(args[++i]).getFullPathName().toRawUTF8(), 1);
        else if (a == "--out" && hasValue)
            out = fromCommandLine(args[++i]);
        else if (a == "--template" && hasValue)
            scheme = args[++i].getIntValue();
        else if (a == "--no-tags")
            tags = false;
        else if (a == "--playlist" && hasValue)
            playlist = args[++i];
        else if (a == "--radio" && hasValue)
            radioID = args[++i].getLargeIntValue();
        else if (a == "--track" && hasValue)
            trackIDs.push_back(args[++i].getLargeIntValue());
        else
            return usage();
    }
    // Exactly one source must be given. With --radio 5 alone the comparison is false == true and
    // passes; with both it is false == false, with neither true == true, and both of those are
    // refused. A radio id of 0 or less counts as absent.
    if (out == juce::File() || (radioID <= 0) == trackIDs.empty() || scheme > 10)
        return usage();

    try
    {
        // The --data folder is already in the environment by now, since parsing finished first.
        // The two stored defaults below can be read only after Load().
        oc::Options::Init(ORVANE_APP_ID, ORVANE_VERSION, ORVANE_BUILD_NUMBER);
        oc::CTracer::Instance().SetTraceToStdOut(false);
        oc::Options::UpgradeDB(11);
        oc::Options::Load();
        if (scheme < 0)
            scheme = oc::Options::ExportFilenameTemplate();
        if (playlist.isEmpty())
            playlist = oc::Options::ExportToiTunesPlaylist();

        // The repositories, the lists and the recordings they hold go before the settings close: a
        // recording released later would judge whether to delete itself without the user's settings.
        int failures = 0;
        {
            // Declared first in this scope, so this handle is destroyed after the repositories
            // that were given it.
            auto db = oc::Database::Init(oc::Options::DatabaseFile());
            oc::RadioRepository radios;
            radios.Init(db);
            oc::ArtistRepository artists(db);
            oc::AlbumRepository albums(artists, db);
            oc::TrackRepository tracks(db);
            // These are raw pointers to locals declared earlier, which therefore outlive the track
            // repository.
            tracks.setRadioRepository(&radios);
            tracks.setArtistRepository(&artists);
            tracks.setAlbumRepository(&albums);

            oc::TrackExport::TrackRefs refs;
            oc::TrackList::Ptr list;
            if (radioID > 0)
            {
                auto radio = radios.getByID(radioID);
                // An unknown radio and a radio without a list both end as null and share one error
                // message.
                list = radio != nullptr ? tracks.getTrackList(radio) : nullptr;
                if (list == nullptr)
                {
                    std::cerr << "no radio " << radioID << " in the library\n";
                    return 1;
                }
                // The read lock covers the walk over the list's entries and is released at the end
                // of this block, before any exporting starts.
                const auto locked = list->getState();
                kt::ReadWriteMutex::ScopedReadLock read(locked.lock);
                for (const auto& ref : locked.state.tracks)
                    refs.push_back(oc::ITrackRef::Ptr(const_cast<oc::TrackRef*>(&ref)));
            }
            for (auto id : trackIDs)
            {
                auto track = tracks.getTrackByID(id);
                // An unknown track is turned into an empty list, so the check below handles it
                // together with a track that has no recording.
                const auto medias =
                    track != nullptr ? track->getTrackMedias() : std::vector<oc::Track::MediaPtr>();
                if (medias.empty())
                {
                    std::cerr << "no recorded track " << id << " in the library\n";
                    return 1;
                }
                // A track may have several recordings; the last one in its list is exported.
                refs.push_back(new oc::TrackRef(nullptr, track, medias.back()));
            }

            // Created only after every id has been resolved, so a wrong id ends the run without
            // making the folder.
            out.createDirectory();
            auto exporter = oc::TrackExport::New(refs, true, playlist, true, out, scheme, tags, true);
            // The count check keeps an empty list out of the body. next() runs after each pass, so
            // the entry the exporter starts on is handled too.
            for (bool more = exporter->count() > 0; more; more = exporter->next())
            {
                const auto ref = exporter->getCurrentTrackRef();
                // Used only for the printed line; exportTrack() is not given this path.
                const auto target =
                    oc::TrackExport::getExportFilename(out, scheme, ref, exporter->getCurrentIndex());
                const int result = exporter->exportTrack(false, true, false);
                if (result == oc::TrackExport::copyFailed)
                    ++failures;
                std::cout << (result == oc::TrackExport::done ? "done " : "failed ")
                          << target.getRelativePathFrom(out) << "\n";
            }
        }
        oc::Options::Close();
        // The exit code is 0 when no copy failed and 1 otherwise, however many did.
        return failures == 0 ? 0 : 1;
    }
    catch (const std::exception& error)
    {
        std::cerr << "orvane-export: " << error.what() << "\n";
        return 1;
    }
}
