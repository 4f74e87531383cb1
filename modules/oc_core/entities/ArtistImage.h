#pragma once

#include <oc_basics/db/Database.h>

#include <kt_concurrent/listeners/Listeners.h>

#include <juce_core/juce_core.h>
#include <sqlite3.h>

namespace oc
{
class Artist;

/** One photo of an artist for the slideshow: where it was found, the file it was downloaded to in the
    artist's image folder, and the three resized copies made from it. */
class ArtistImage : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ArtistImage>;

    /** Told once the resized copies have been made or given up. */
    class Listener
    {
    public:
        virtual void OnArtistImagePrepared(juce::ReferenceCountedObjectPtr<ArtistImage> image) = 0;

    protected:
        ~Listener() = default;
    };

    juce::int64 ArtistImageID() const { return artistImageID; }
    void ArtistImageID(juce::int64 value) { artistImageID = value; }
    juce::int64 ArtistID() const { return artistID; }
    void ArtistID(juce::int64 value) { artistID = value; }
    int Width() const { return width; }
    void Width(int value) { width = value; }
    int Height() const { return height; }
    void Height(int value) { height = value; }
    const juce::String& Url() const { return url; }
    void Url(const juce::String& value) { url = value; }
    const juce::String& Attribution() const { return attribution; }
    void Attribution(const juce::String& value) { attribution = value; }
    const juce::String& MimeType() const { return mimeType; }
    void MimeType(const juce::String& value) { mimeType = value; }
    /** The downloaded file, relative to the artist's image folder. */
    const juce::String& Filename() const { return filename; }
    void Filename(const juce::String& value) { filename = value; }

    juce::File AbsolutePath() const;
    juce::File AbsoluteLandscapePath() const;
    juce::File AbsolutePortraitPath() const;
    juce::File AbsoluteThumbPath() const;

    /** A file name is known and the portrait, landscape and thumbnail copies all exist. */
    bool IsValid() const;
    /** Deletes the downloaded file and the three copies; missing files are skipped. */
    void Cleanup();

    void SignalPrepared();
    void AddListener(Listener* listener, kt::CallQueue& queue);
    void RemoveListener(Listener* listener);

    /** ArtistImageID, ArtistID and Filename from columns 0, 1 and 2. */
    void Fill(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt);

    /** The photo search's answer: the first "original" size that is neither mistagged nor too small or
        too large. True when an image was accepted. */
    bool Parse(juce::var& json, const Artist& artist);
    bool ParseEchoNest(juce::var& json, const Artist& artist);
    bool ParseFacebook(juce::var& json, const Artist& artist);

    /** Scales a width x height box to cover a size x size square; x and y are the square's offset
        inside the scaled box. */
    static void PanAndScan(double size, double& width, double& height, double& x, double& y);

private:
    juce::File copyPath(const char* suffix) const;

    juce::int64 artistImageID = 0;
    juce::int64 artistID = 0;
    int width = 0;
    int height = 0;
    juce::String url, attribution, mimeType, filename;
    kt::Listeners<Listener> listeners;
};
} // namespace oc
