#include <oc_engine/export/TrackExportImpl.h>

#include <oc_basics/files/FileUtils.h>
#include <oc_basics/files/FileWriter.h>
#include <oc_basics/files/SubregionReader.h>
#include <oc_basics/formats/FeedFormat.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_data/images/OrvaImage.h>
#include <oc_data/radio/Radio.h>

#include <cstdio>
#include <vector>

#include <algorithm>

namespace oc
{
namespace
{
// Room left in a 255-byte name for " (n)" when the user keeps both files.
constexpr int uniquifyReserve = 8;
constexpr size_t copyChunkSize = 256 * 1024;

/** Whether the recorded range already begins with an ID3v2 tag. */
bool startsWithTag(ITrackMedia& media)
{
    SubregionReader reader(media.getFile(), media.getInOffset(), media.getOutOffset());
    juce::uint8 head[3] = {};
    return reader.Open() && reader.Read(head, 3) == 3 && head[0] == 'I' && head[1] == 'D' && head[2] == '3';
}

/** The parts cut so that, joined by " - ", they fit in maxBytes: each part keeps its share of the room
    (what a shorter part leaves over goes to the longer ones), so a long artist never cuts the title. */
juce::StringArray fitted(const juce::StringArray& parts, int maxBytes)
{
    std::vector<int> order;
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].isNotEmpty())
            order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&parts](int a, int b) { return parts[a].getNumBytesAsUTF8() < parts[b].getNumBytesAsUTF8(); });
    int room = maxBytes - 3 * juce::jmax(0, (int) order.size() - 1);
    juce::StringArray result(parts);
    for (size_t n = 0; n < order.size(); ++n)
    {
        const int share = juce::jmax(0, room / (int) (order.size() - n));
        result.set(order[n], FileUtils::LegalFileName(parts[order[n]], share));
        room -= (int) result[order[n]].getNumBytesAsUTF8();
    }
    return result;
}

juce::String joined(const juce::StringArray& parts)
{
    juce::String name;
    for (const auto& part : parts)
        if (part.isNotEmpty())
            name += (name.isEmpty() ? "" : " - ") + part;
    return name;
}

/** The folder below parent for a name from a tag: created when missing, unless a file has that name. */
juce::File subfolder(const juce::File& parent, const juce::String& name)
{
    if (name.isEmpty())
        return parent;
    const auto folder = parent.getChildFile(name);
    if (folder.existsAsFile())
        return parent;
    folder.createDirectory();
    return folder;
}
} // namespace

TrackExport::Ptr TrackExport::New(const TrackRefs& refs, bool addToiTunes,
                                  const juce::String& iTunesPlaylistName, bool keepFile,
                                  const juce::File& folder, int namingScheme, bool writeTags,
                                  bool embedArtwork)
{
    return new TrackExportImpl(refs, addToiTunes, iTunesPlaylistName, keepFile, folder, namingScheme,
                               writeTags, embedArtwork);
}

juce::File TrackExport::getExportFilename(const juce::File& folder, int namingScheme,
                                          juce::ReferenceCountedObjectPtr<ITrackRef> ref, int index)
{
    const auto legal = [&ref](int column)
    { return ref != nullptr ? FileUtils::LegalFileName(ref->getColumnString(column)) : juce::String(); };
    const auto artist = legal(3), album = legal(4), title = legal(1);
    const auto number = StringUtils::getZeroPaddedString(3, index + 1);

    // The parts joined by " - " per scheme; an empty part leaves no separator behind.
    juce::StringArray parts;
    switch (namingScheme)
    {
        case 1:
        case 7:
        case 10:
            parts = {artist, album, title};
            break;
        case 2:
            parts = {number, artist, title};
            break;
        case 3:
            parts = {number, artist, album, title};
            break;
        case 4:
        case 8:
            parts = {title};
            break;
        case 6:
            parts = {album, title};
            break;
        default: // 0, 5, 9
            parts = {artist, title};
            break;
    }

    const auto contentType = [&ref]
    {
        const auto media = ref != nullptr ? ref->getITrackMedia() : nullptr;
        return media != nullptr ? media->getContentType() : juce::String();
    }();
    const auto extension = FeedFormat::GetFileExtension(FeedFormat::GetType(contentType));

    const int room = 255 - (int) extension.getNumBytesAsUTF8() - uniquifyReserve;
    // The parts are legal names already; cutting the joined name again would drop the title.
    auto name = joined(fitted(parts, room)).trim();
    if (name.isEmpty())
        name = "Unkown Track";

    auto target = folder;
    if (namingScheme >= 4 && namingScheme <= 10)
        target = subfolder(target, artist);
    if (namingScheme >= 8 && namingScheme <= 10)
        target = subfolder(target, album);
    return target.getChildFile(name + extension);
}

TrackExportImpl::TrackExportImpl(const TrackRefs& refs, bool toiTunes, const juce::String& playlistName,
                                 bool keep, const juce::File& folder, int scheme, bool tags, bool artwork)
    : trackRefs(refs),
      addToiTunes(toiTunes),
      iTunesPlaylistName(playlistName),
      keepFile(keep),
      targetFolder(folder),
      namingScheme(scheme),
      writeTags(tags),
      embedArtwork(artwork),
      currentIndex(refs.empty() ? -1 : 0),
      bridge(folder)
{
}

juce::ReferenceCountedObjectPtr<ITrackRef> TrackExportImpl::getCurrentTrackRef()
{
    if (currentIndex < 0 || currentIndex >= (int) trackRefs.size())
        return nullptr;
    return trackRefs[(size_t) currentIndex];
}

bool TrackExportImpl::next()
{
    if (currentIndex < (int) trackRefs.size())
        ++currentIndex;
    return currentIndex < (int) trackRefs.size();
}

int TrackExportImpl::exportTrack(bool overwrite, bool keepBoth, bool keepExisting)
{
    const auto ref = getCurrentTrackRef();
    if (ref == nullptr)
        return copyFailed;
    overwrite = overwrite || overwriteForAll;
    keepBoth = keepBoth || keepBothForAll;
    keepExisting = keepExisting || keepExistingForAll;

    const auto media = ref->getITrackMedia();
    if (media == nullptr || media->getFilename().isEmpty() || !media->getWritingHasFinished())
    {
        lastHandled = Handled::notFinished;
        return done;
    }

    auto target = getExportFilename(targetFolder, namingScheme, ref, currentIndex);
    // Only a file is ever replaced, and only by a finished copy (writeFile renames over it), so a
    // failed overwrite keeps the user's file. A folder of that name is a conflict to solve.
    const bool replacing = overwrite && target.existsAsFile();
    if (target.exists() && !replacing)
    {
        if (keepBoth)
            target = FileUtils::UniquifyPath(target.getFullPathName());
        else if (keepExisting)
        {
            lastHandled = Handled::keptExisting;
            return done;
        }
    }
    if (target.exists() && !replacing)
        return targetExists;

    if (!writeFile(*ref, *media, target))
        return copyFailed;

    if (addToiTunes)
        bridge.addTrackToiTunes(target, keepFile, iTunesPlaylistName, media->getLengthInSeconds(),
                                joined({ref->getColumnString(3), ref->getColumnString(1)}));
    lastHandled = Handled::exported;
    return done;
}

bool TrackExportImpl::writeFile(ITrackRef& ref, ITrackMedia& media, const juce::File& target)
{
    const auto format = FeedFormat::GetType(media.getContentType());
    // Everything is written to a hidden file in the target folder and renamed at the end, so a failed
    // export never leaves half a file under the real name.
    const auto temporary =
        target.getParentDirectory().getNonexistentChildFile(".orvane-export", ".part", false);
    // The tag is written in front of the audio in the same pass; only a recording that already starts
    // with a tag of its own is tagged afterwards by TagLib, which then rewrites the file.
    const bool tagFirst = writeTags && (format == FeedFormat::eAAC || !startsWithTag(media));
    bool ok = false;
    try
    {
        SubregionReader reader(media.getFile(), media.getInOffset(), media.getOutOffset());
        FileWriter writer(temporary);
        ok = reader.Open() && writer.Open();
        juce::int64 expected = media.getOutOffset() - media.getInOffset();
        if (ok && tagFirst)
        {
            const auto block =
                ExportTagWriter::renderTagBlock(tagsFor(ref, media, format == FeedFormat::eMP3));
            ok = writer.Write(block.getData(), block.getSize());
            expected += (juce::int64) block.getSize();
        }
        std::vector<juce::uint8> chunk(copyChunkSize);
        for (size_t n; ok && (n = reader.Read(chunk.data(), chunk.size())) > 0;)
            ok = writer.Write(chunk.data(), n) == n && !aborted();
        writer.Close();
        reader.Close();
        // A short copy (a source cut short) is a failed export, not a shorter track.
        ok = ok && temporary.getSize() == expected;
    }
    catch (const std::exception& error) // the writer throws when the disk is full
    {
        CTracer::Instance().Write(CTracer::ERROR, "Export failed: %s", error.what());
        ok = false;
    }

    if (ok && writeTags && !tagFirst &&
        !ExportTagWriter::tagMpegFile(temporary, tagsFor(ref, media, format == FeedFormat::eMP3)))
        CTracer::Instance().Write(CTracer::WARNING, "Export: no tags written to %s",
                                  target.getFileName().toRawUTF8());

    // rename() replaces an existing target in one step; JUCE's move deletes it first.
    ok = ok && !aborted() &&
         std::rename(temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (!ok)
        temporary.deleteFile();
    return ok;
}

bool TrackExportImpl::aborted() const
{
    return abortFlag != nullptr && abortFlag->load();
}

ExportTags TrackExportImpl::tagsFor(ITrackRef& ref, ITrackMedia& media, bool withCover) const
{
    ExportTags tags;
    tags.artist = ref.getColumnString(3);
    tags.album = ref.getColumnString(4);
    tags.title = ref.getColumnString(1);

    auto& comment = tags.comment;
    if (media.getComments().isNotEmpty())
        comment << media.getComments() << "\r\n";
    comment << "Recorded using Orvane Internet Radio Player ";
    if (const auto website = Options::ProductWebsiteUrl(); website.isNotEmpty())
        comment << "(" << website << ") ";
    const auto radio = media.getFeed();
    comment << "from " << (radio != nullptr ? radio->getName() : juce::String()) << " ";
    if (radio != nullptr && radio->Homepage().isNotEmpty())
        comment << "(" << radio->Homepage() << ") ";
    comment << "at " << StringUtils::getDateTimeString(media.getCreated(), "en") << ".";

    if (!embedArtwork || !withCover)
        return tags;
    const auto track = ref.getITrack();
    const auto album = track != nullptr ? track->getAlbum() : nullptr;
    if (album == nullptr)
        return tags;
    const auto picture = album->getNowPlayingImagePath();
    const auto mimeType = OrvaImage::GetContentTypeByFileExtension(picture.getFileExtension());
    if (picture.existsAsFile() && mimeType.isNotEmpty() && picture.loadFileAsData(tags.picture))
        tags.pictureMimeType = mimeType;
    else
        tags.picture.reset();
    return tags;
}
} // namespace oc
