/*
 * Fills an ID3v2 tag from the export's texts and cover, either inside an existing MPEG file or as
 * a block of bytes in memory. Both ways set the process-wide text encoding first and share one
 * filling step, so they write the same fields.
 */
#include <oc_engine/export/ExportTagWriter.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace oc
{
namespace
{
TagLib::String utf8(const juce::String& text)
{
    // Without the explicit encoding TagLib reads the bytes as Latin-1, and the two bytes of "é"
    // become two characters.
    return TagLib::String(text.toRawUTF8(), TagLib::String::UTF8);
}

void applyTags(TagLib::ID3v2::Tag& tag, const ExportTags& tags)
{
    // An empty text leaves the field of an existing tag as it was.
    if (tags.artist.isNotEmpty())
        tag.setArtist(utf8(tags.artist));
    if (tags.album.isNotEmpty())
        tag.setAlbum(utf8(tags.album));
    if (tags.title.isNotEmpty())
        tag.setTitle(utf8(tags.title));
    tag.setComment(utf8(tags.comment));

    // Bytes and MIME type are needed together; lacking either, a picture already in the tag stays.
    if (tags.picture.isEmpty() || tags.pictureMimeType.isEmpty())
        return;
    // The first attached picture receives the cover; its type and description stay as they were.
    TagLib::ID3v2::AttachedPictureFrame* frame = nullptr;
    const auto existing = tag.frameListMap()["APIC"];
    if (!existing.isEmpty())
        frame = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(existing.front());
    if (frame == nullptr)
    {
        frame = new TagLib::ID3v2::AttachedPictureFrame();
        // The tag takes ownership of the frame, so it is not deleted here.
        tag.addFrame(frame);
    }
    frame->setPicture(TagLib::ByteVector(static_cast<const char*>(tags.picture.getData()),
                                         (unsigned int) tags.picture.getSize()));
    frame->setMimeType(TagLib::String(tags.pictureMimeType.toRawUTF8(), TagLib::String::Latin1));
}

/** Texts outside Latin-1 (most artists' names somewhere) are written as UTF-8 rather than lost. */
void useUtf8Frames()
{
    static const bool once = []
    {
        TagLib::ID3v2::FrameFactory::instance()->setDefaultTextEncoding(TagLib::String::UTF8);
        return true;
    }();
    (void) once;
}
} // namespace

bool ExportTagWriter::tagMpegFile(const juce::File& file, const ExportTags& tags)
{
    useUtf8Frames();
    TagLib::MPEG::File mpeg(file.getFullPathName().toRawUTF8(), true, TagLib::AudioProperties::Average);
    if (!mpeg.isValid())
        return false;
    // Passing true creates the tag when the file has none; the file object owns it.
    auto* tag = mpeg.ID3v2Tag(true);
    if (tag == nullptr)
        return false;
    applyTags(*tag, tags);
    // Version 2.4 is needed for UTF-8 text frames. Other tag kinds in the file are neither
    // stripped nor filled from this one.
    return mpeg.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4,
                     TagLib::File::DoNotDuplicate);
}

juce::MemoryBlock ExportTagWriter::renderTagBlock(const ExportTags& tags)
{
    useUtf8Frames();
    TagLib::ID3v2::Tag tag;
    applyTags(tag, tags);
    const auto rendered = tag.render();
    return juce::MemoryBlock(rendered.data(), rendered.size());
}
} // namespace oc
