/*
 * Maps a bold and italic pair to one of four font files, checks the bytes with FreeType and turns
 * them into JUCE typefaces. The first call of get() fills a table that lasts as long as the
 * process, so a later change of the folder or its files does not show there, while load() reads
 * the disk anew on each call. A file that is absent or fails the check leaves a null entry and
 * does not disturb the other faces.
 */
#include <oc_juceui/general/OpenSansTypefaces.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace oc
{
juce::String OpenSansTypefaces::fileNameFor(bool bold, bool italic)
{
    if (bold && italic)
        return "OpenSans-SemiboldItalic.ttf";
    if (bold)
        return "OpenSans-Semibold.ttf";
    if (italic)
        return "OpenSans-Italic.ttf";
    return "OpenSans-Regular.ttf";
}

juce::File OpenSansTypefaces::fontFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable("ORVANE_FONTS_DIR", {});
    // A relative path is passed over for the default folder, since juce::File expects an absolute
    // one.
    if (fromEnvironment.isNotEmpty() && juce::File::isAbsolutePath(fromEnvironment))
        return juce::File(fromEnvironment);
    return juce::File("/usr/share/fonts/truetype/open-sans");
}

namespace
{
// JUCE hands font data to FreeType without checking the result and crashes on a file that is no font, so
// the data are opened once here first.
bool isUsableFont(const juce::MemoryBlock& data)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    // FreeType reads a memory face in place, so the data must outlive it; the face is released
    // before this function returns. The fields of the face are read after the success test, as a
    // failed call leaves it null.
    const auto ok = FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data.getData()),
                                       (FT_Long) data.getSize(), 0, &face) == 0 &&
                    face->num_charmaps > 0 && face->family_name != nullptr;
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}
} // namespace

juce::Typeface::Ptr OpenSansTypefaces::load(const juce::File& folder, bool bold, bool italic)
{
    juce::MemoryBlock data;
    if (!folder.getChildFile(fileNameFor(bold, italic)).loadFileAsData(data) || !isUsableFont(data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}

juce::Typeface::Ptr OpenSansTypefaces::get(bool bold, bool italic)
{
    struct Faces
    {
        juce::Typeface::Ptr faces[4];
        Faces()
        {
            const auto folder = fontFolder();
            for (int i = 0; i < 4; ++i)
                faces[i] = load(folder, (i & 1) != 0, (i & 2) != 0);
        }
    };
    static const Faces loaded;
    // Bit 0 is bold and bit 1 is italic, the same split the constructor uses to fill the table:
    // bold italic is 1 | 2 = 3.
    return loaded.faces[(bold ? 1 : 0) | (italic ? 2 : 0)];
}
} // namespace oc
