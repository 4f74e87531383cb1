/*
 * Checks an artist image along its life: filled from three kinds of JSON answer, scaled to cover a
 * square, kept as files in its artist's folder and stored as a database row. Two helpers assemble
 * the JSON text, and tables of cases drive the parsing and scaling checks. The storage check first
 * works on the files alone, then opens a database and reads the rows back through the repository.
 */
#include "../webservices/WebServiceSettings.h"

#include <oc_core/entities/ArtistImageRepository.h>
#include <oc_data/library/Artist.h>

#include <gtest/gtest.h>

namespace
{
// The sizes go in as raw text, so a caller with several entries has to put the commas between
// them.
juce::var answer(const char* format, const juce::String& sizes)
{
    return juce::JSON::parse(juce::String("{\"format\": \"") + format + "\", \"sizes\": {\"size\": [" +
                             sizes + "]}}");
}

juce::String size(const char* name, const char* url, int w, int h)
{
    return juce::String("{\"name\": \"") + name + "\", \"#text\": \"" + url + "\", \"width\": \"" +
           juce::String(w) + "\", \"height\": \"" + juce::String(h) + "\"}";
}

TEST(ArtistImage, ParsesTheFirstFittingOriginal)
{
    oc::Artist artist;
    artist.ArtistID(42);
    // 350 by 200 passes while 349 by 349 and 1200 by 800 do not, so both ends of the size range
    // are covered. In the case with three entries the large image and the STATSCLEAN address are
    // passed over in spite of their 500 by 500, and the third entry wins.
    const struct
    {
        const char* format;
        juce::String sizes;
        bool accepted;
        const char* url;
        const char* mime;
    } cases[] = {
        {"jpg", size("original", "http://img.test/a.jpg", 1200, 800), false, "", ""},
        {"jpg", size("original", "http://img.test/b.jpg", 350, 200), true, "http://img.test/b.jpg",
         "image/jpeg"},
        {"png", size("original", "http://img.test/c.png", 349, 349), false, "", ""},
        {"png",
         size("large", "http://img.test/l.png", 500, 500) + "," +
             size("original", "http://img.test/STATSCLEAN/d.png", 500, 500) + "," +
             size("original", "http://img.test/e.png", 600, 400),
         true, "http://img.test/e.png", "image/png"},
        {"gif", size("original", "http://img.test/f.gif", 500, 500), false, "", ""},
        {"jpg", size("original", "", 500, 500), false, "", ""},
    };
    for (const auto& c : cases)
    {
        oc::ArtistImage image;
        auto json = answer(c.format, c.sizes);
        EXPECT_EQ(c.accepted, image.Parse(json, artist)) << c.sizes;
        EXPECT_EQ(c.url, image.Url());
        EXPECT_EQ(c.mime, image.MimeType());
        // A refused answer must leave the image unfilled: no address, no type, and artist 0 rather
        // than 42.
        EXPECT_EQ(c.accepted ? 42 : 0, image.ArtistID());
    }

    oc::ArtistImage echo;
    auto noLicense = juce::JSON::parse(R"({"url": "http://img.test/g.jpg"})");
    EXPECT_TRUE(echo.ParseEchoNest(noLicense, artist));
    EXPECT_EQ("", echo.Attribution());
    auto empty = juce::JSON::parse(R"({"url": ""})");
    EXPECT_FALSE(oc::ArtistImage().ParseEchoNest(empty, artist));

    oc::ArtistImage photo;
    auto graph = juce::JSON::parse(R"({"source": "http://img.test/h.jpg", "width": 720, "height": 480})");
    EXPECT_TRUE(photo.ParseFacebook(graph, artist));
    EXPECT_EQ(720, photo.Width());
    // A void var is also what juce::JSON::parse returns for text it cannot read.
    juce::var none;
    EXPECT_FALSE(oc::ArtistImage().ParseFacebook(none, artist));
}

// The shorter side is scaled to 128 and the overhang is split evenly: 400 by 200 times 0.64 is 256
// by 128, and (256 - 128) / 2 gives x = 64.
TEST(ArtistImage, PanAndScanCoversTheSquare)
{
    const struct
    {
        double w, h, width, height, x, y;
    } cases[] = {{400, 200, 256, 128, 64, 0}, {200, 400, 128, 256, 0, 64}, {300, 300, 128, 128, 0, 0}};
    for (const auto& c : cases)
    {
        // Width and height go in as the source size and come back scaled. The offsets start at -1,
        // so an expected 0 proves that they were written.
        double width = c.w, height = c.h, x = -1, y = -1;
        oc::ArtistImage::PanAndScan(128, width, height, x, y);
        EXPECT_DOUBLE_EQ(c.width, width);
        EXPECT_DOUBLE_EQ(c.height, height);
        EXPECT_DOUBLE_EQ(c.x, x);
        EXPECT_DOUBLE_EQ(c.y, y);
    }
}

TEST(ArtistImage, FilesAndStoredRows)
{
    orvane_test::WebServiceSettings settings;
    oc::ArtistImage::Ptr image = new oc::ArtistImage();
    image->ArtistID(7);
    image->Filename("foto.jpg");
    const auto folder = oc::Artist::ArtistFolder(7);
    EXPECT_EQ(folder.getChildFile("foto_thumb.jpg"), image->AbsoluteThumbPath());
    folder.createDirectory();
    // The thumbnail is left out on purpose, so the first IsValid check fails on that one file.
    for (const auto& f :
         {image->AbsolutePath(), image->AbsolutePortraitPath(), image->AbsoluteLandscapePath()})
        f.create();
    EXPECT_FALSE(image->IsValid());
    image->AbsoluteThumbPath().create();
    EXPECT_TRUE(image->IsValid());
    image->Cleanup();
    EXPECT_FALSE(image->AbsolutePath().exists());
    EXPECT_FALSE(image->AbsoluteThumbPath().exists());

    auto db = oc::Database::Create(oc::Options::DatabaseFile());
    db->ExecNonQuery("INSERT INTO Artist (ArtistID, Name) VALUES (7, 'Die Testfelder')");
    db->ExecNonQuery("INSERT INTO Artist (ArtistID, Name) VALUES (8, 'Anna Probe')");
    oc::ArtistImageRepository repository;
    repository.Init(db);
    // Artist 9 has no row in Artist, yet its image is inserted and gets an ID; the lookup by
    // artist must still leave it out.
    for (auto [artist, name] : {std::pair{7, "a.jpg"}, {7, "b.jpg"}, {8, "c.jpg"}, {9, "d.jpg"}})
    {
        oc::ArtistImage::Ptr row = new oc::ArtistImage();
        row->ArtistID(artist);
        row->Filename(name);
        repository.Insert(row);
        EXPECT_NE(0, row->ArtistImageID());
    }
    std::vector<oc::ArtistImage::Ptr> found{new oc::ArtistImage()};
    repository.GetByArtistID(7, found);
    ASSERT_EQ(3u, found.size()); // appended to what was there
    EXPECT_EQ("a.jpg", found[1]->Filename());
    EXPECT_EQ("b.jpg", found[2]->Filename());

    std::vector<oc::ArtistImage::Ptr> orphan;
    repository.GetByArtistID(9, orphan); // its artist does not exist
    EXPECT_TRUE(orphan.empty());

    repository.DeleteByArtistID(7);
    std::vector<oc::ArtistImage::Ptr> after, other;
    repository.GetByArtistID(7, after);
    repository.GetByArtistID(8, other);
    EXPECT_TRUE(after.empty());
    EXPECT_EQ(1u, other.size());
}
} // namespace
