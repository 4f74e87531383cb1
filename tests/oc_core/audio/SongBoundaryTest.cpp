#include <oc_core/audio/detail/SongBoundary.h>

#include <gtest/gtest.h>

using oc::detail::SongBoundary;

namespace
{
constexpr double wps = 50.0; // 20 ms windows

/** n windows of one song: steady loudness, one sound. */
struct Programme
{
    SongBoundary::Features f;

    void add(size_t windows, double db, int sound)
    {
        for (size_t i = 0; i < windows; ++i)
        {
            f.loudnessDb.push_back(db);
            std::vector<float> shape(20, 0.1f), chroma(12, 0.0f);
            if (db > -80.0)
            {
                shape[(size_t) (sound * 3) % shape.size()] = 0.9f;
                chroma[(size_t) (sound * 5) % 12] = 1.0f;
            }
            f.shape.push_back(shape);
            f.chroma.push_back(chroma);
        }
    }
    size_t size() const { return f.loudnessDb.size(); }
};
} // namespace

TEST(SongBoundary, WeighsQuietnessChangeOfSoundAndTheAnnouncement)
{
    struct Case
    {
        const char* name;
        std::vector<std::tuple<size_t, double, int>> parts; // windows, dB, sound
        double announced;
        size_t from, to; // where the cut must land
    };
    const Case cases[] = {
        // A quiet passage inside the first song, 12 s before the announcement, and a plain cut to a
        // different song near it: the cut goes to the change of song.
        {"quiet passage far away", {{150, -20, 1}, {30, -60, 1}, {570, -20, 1}, {750, -22, 2}}, 780, 748, 752},
        // A crescendo (loudness only) inside a song near the announcement loses against a change of song
        // a few seconds away.
        {"crescendo", {{600, -30, 1}, {150, -12, 1}, {750, -14, 3}}, 650, 748, 752},
        // A silence between the songs holds the cut inside it.
        {"silence", {{700, -20, 1}, {40, -120, 1}, {760, -20, 2}}, 800, 701, 739},
    };
    for (const auto& c : cases)
    {
        Programme p;
        for (const auto& [windows, db, sound] : c.parts)
            p.add(windows, db, sound);
        const auto k = SongBoundary::Choose(p.f, c.announced, wps);
        EXPECT_GE(k, c.from) << c.name;
        EXPECT_LE(k, c.to) << c.name;
    }
}

TEST(SongBoundary, QuietnessAndNoveltyOnPlainNumbers)
{
    // 30 dB below the surroundings, or silence, counts fully; steady loudness not at all.
    std::vector<double> db(400, -20.0);
    for (size_t k = 200; k < 220; ++k)
        db[k] = -50.0;
    const auto q = SongBoundary::Quietness(db, wps);
    EXPECT_NEAR(q[210], 1.0, 0.15);
    EXPECT_DOUBLE_EQ(q[20], 0.0);

    // One change of vector at 100: the novelty is largest there and 0 where a side is too short.
    std::vector<std::vector<float>> v(200, std::vector<float>{1.0f, 0.0f});
    for (size_t k = 100; k < 200; ++k)
        v[k] = {0.0f, 1.0f};
    const auto n = SongBoundary::Novelty(v, 50, 10);
    EXPECT_DOUBLE_EQ(n[100], 1.0);
    EXPECT_LT(n[60], n[100]);
    EXPECT_DOUBLE_EQ(n[5], 0.0);
    EXPECT_DOUBLE_EQ(n[195], 0.0);

    // Empty input, no windows.
    EXPECT_EQ(SongBoundary::Choose({}, 0, wps), 0u);
}
