/*
 * Follows an artist photo from a search answer to its files on disk. One of the parse methods
 * takes the address and artist from a service's JSON, the file name is set separately, and the
 * paths of the three resized copies are derived from that name. IsValid and Cleanup work on those
 * derived paths, and SignalPrepared tells the listeners. A row read from the database restores
 * only the two ids and the file name.
 */
#include <oc_core/entities/ArtistImage.h>

#include <oc_data/library/Artist.h>

namespace oc
{
juce::File ArtistImage::AbsolutePath() const
{
    return Artist::ArtistFolder(artistID).getChildFile(filename);
}

juce::File ArtistImage::copyPath(const char* suffix) const
{
    // The leading "/" makes an absolute path, from which JUCE can take the bare name. "12.png"
    // gives "12" and so "12_thumb.jpg"; a folder part in the file name is dropped.
    const auto base = juce::File::createFileWithoutCheckingPath("/" + filename).getFileNameWithoutExtension();
    return Artist::ArtistFolder(artistID).getChildFile(base + suffix);
}

juce::File ArtistImage::AbsoluteLandscapePath() const
{
    return copyPath("_landscape.jpg");
}

juce::File ArtistImage::AbsolutePortraitPath() const
{
    return copyPath("_portrait.jpg");
}

juce::File ArtistImage::AbsoluteThumbPath() const
{
    return copyPath("_thumb.jpg");
}

bool ArtistImage::IsValid() const
{
    // The downloaded original is not tested, so a photo stays valid without it as long as its
    // three copies exist.
    return filename.isNotEmpty() && AbsolutePortraitPath().existsAsFile() &&
           AbsoluteLandscapePath().existsAsFile() && AbsoluteThumbPath().existsAsFile();
}

void ArtistImage::Cleanup()
{
    // With an empty file name the first path is the artist folder itself; existsAsFile is false
    // for a folder, so it is not deleted.
    for (const auto& file :
         {AbsolutePath(), AbsolutePortraitPath(), AbsoluteLandscapePath(), AbsoluteThumbPath()})
        if (file.existsAsFile())
            file.deleteFile();
}

void ArtistImage::SignalPrepared()
{
    // The event carries a counted reference. The image must therefore already be held by a Ptr, or
    // releasing the last temporary reference would delete it.
    listeners.queue(&Listener::OnArtistImagePrepared, Ptr(this));
}

void ArtistImage::AddListener(Listener* listener, kt::CallQueue& queue)
{
    listeners.add(listener, queue);
}

void ArtistImage::RemoveListener(Listener* listener)
{
    listeners.remove(listener);
}

void ArtistImage::Fill(juce::ReferenceCountedObjectPtr<Database>, sqlite3_stmt* stmt)
{
    artistImageID = sqlite3_column_int64(stmt, 0);
    artistID = sqlite3_column_int64(stmt, 1);
    filename = Database::ColumnText(stmt, 2);
}

bool ArtistImage::Parse(juce::var& json, const Artist& artist)
{
    // No field is assigned before a size is accepted, so a false result leaves the image as it
    // was.
    const auto format = json["format"].toString();
    juce::String mime;
    if (format == "jpg")
        mime = "image/jpeg";
    else if (format == "png")
        mime = "image/png";
    else
        return false;

    const auto* sizes = json["sizes"]["size"].getArray();
    if (sizes == nullptr)
        return false;
    for (const auto& size : *sizes)
    {
        if (size["name"].toString() != "original")
            continue;
        const auto address = size["#text"].toString();
        if (address.containsIgnoreCase("statsclean") || address.containsIgnoreCase("mistagged"))
            continue;
        const int w = size["width"].toString().getIntValue();
        const int h = size["height"].toString().getIntValue();
        // One side must exceed 349 and neither may exceed 1000: 350x200 passes, while 349x349 and
        // 1001x500 do not. Missing dimensions read as 0 and are skipped.
        if (address.isEmpty() || (w <= 349 && h <= 349) || w > 1000 || h > 1000)
            continue;
        artistID = artist.ArtistID();
        url = address;
        mimeType = mime;
        width = w;
        height = h;
        return true;
    }
    return false;
}

bool ArtistImage::ParseEchoNest(juce::var& json, const Artist& artist)
{
    const auto& address = json["url"];
    if (!address.isString() || address.toString().isEmpty())
        return false;
    artistID = artist.ArtistID();
    url = address.toString();
    const auto& credit = json["license"]["attribution"];
    // Only the artist, address and credit are set; width, height and mime type keep their earlier
    // values.
    attribution = credit.isVoid() ? juce::String() : credit.toString();
    return true;
}

bool ArtistImage::ParseFacebook(juce::var& json, const Artist& artist)
{
    if (json.isVoid())
        return false;
    artistID = artist.ArtistID();
    url = json["source"].toString();
    width = (int) json["width"];
    height = (int) json["height"];
    return true;
}

void ArtistImage::PanAndScan(double size, double& width, double& height, double& x, double& y)
{
    if (height > width)
    {
        // The height must be computed first, because the ratio needs the old width. With size 100,
        // a 200x400 box becomes 100x200 and y is 50, which centres the square.
        height = size / width * height;
        width = size;
        x = 0;
        y = (height - size) / 2;
    }
    else if (width > height)
    {
        width = size / height * width;
        height = size;
        x = (width - size) / 2;
        y = 0;
    }
    else
    {
        width = height = size;
        x = y = 0;
    }
}
} // namespace oc
