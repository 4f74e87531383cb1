#include <oc_core/audio/detail/SongBoundary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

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
        // Song A ends on four seconds of near silence, then a short pause of digital silence: seconds of
        // quiet are no pause, but the digital silence still is.
        {"pause after a quiet ending", {{600, -20, 1}, {200, -62, 1}, {20, -120, 1}, {680, -20, 2}}, 800, 801, 819},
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

TEST(SongBoundary, AnnouncedSpanIsFlatAndFadesBeyond)
{
    // A boundary up to 4.5 s before the announcement or 2.5 s after it is as likely as one right at it.
    for (const double seconds : {-4.5, -2.0, 0.0, 2.5})
        EXPECT_DOUBLE_EQ(SongBoundary::Closeness(800.0 + seconds * wps, 800.0, wps), 1.0) << seconds;
    EXPECT_NEAR(SongBoundary::Closeness(800.0 - 5.5 * wps, 800.0, wps), std::exp(-0.5), 1e-9);
    EXPECT_NEAR(SongBoundary::Closeness(800.0 + 3.5 * wps, 800.0, wps), std::exp(-0.5), 1e-9);
    EXPECT_LT(SongBoundary::Closeness(800.0 - 8.0 * wps, 800.0, wps), 0.01);
}

TEST(SongBoundary, SoundChangeLeavesOutPausesAndFades)
{
    // Song A, a silent break of a second at 200, song A again, and song B from 600 on.
    Programme p;
    p.add(200, -20, 1);
    p.add(50, -120, 1);
    p.add(350, -20, 1);
    p.add(400, -20, 2);
    const auto across = SongBoundary::SoundChange(p.f.shape, p.f.loudnessDb, 25, 200, 50);
    EXPECT_DOUBLE_EQ(across[600], 1.0);
    // The break has the same song on both sides: no change, where the plain comparison of the seconds
    // before and after sees one as large as the change of song.
    EXPECT_LT(across[225], 0.05);
    const auto plain = SongBoundary::Novelty(p.f.shape, 50, 10);
    EXPECT_GT(plain[200], 0.5);
    // Too few windows with sound on one side: nothing claimed.
    EXPECT_DOUBLE_EQ(across[10], 0.0);
    EXPECT_TRUE(SongBoundary::SoundChange({}, {}, 25, 200, 50).empty());
}

TEST(SongBoundary, ANearSilentStretchLendsItsQuietnessToTheSuddenChangeBesideIt)
{
    // 8 s at -20 dB with a 3 s stretch from window 100 to 250 of `stretchDb`, reached and left over `ramp`
    // windows. A quarter of a second is 13 windows.
    struct Case
    {
        const char* name;
        double stretchDb;
        size_t ramp;
        bool lends;
    };
    const Case cases[] = {
        {"near silence begun and ended at once", -62.0, 0, true},
        {"near silence faded in and out over two seconds", -62.0, 100, false},
        {"a quiet passage above the silence floor", -45.0, 0, false},
    };
    for (const auto& c : cases)
    {
        std::vector<double> db(400, -20.0);
        for (size_t k = 100; k < 250; ++k)
            db[k] = c.stretchDb;
        for (size_t i = 0; i < c.ramp; ++i)
        {
            const double t = (double) (i + 1) / (double) (c.ramp + 1);
            db[100 - c.ramp + i] = -20.0 + t * (c.stretchDb + 20.0);
            db[250 + i] = c.stretchDb + t * (-20.0 - c.stretchDb);
        }
        const auto quiet = SongBoundary::Quietness(db, wps);
        const auto q = SongBoundary::QuietnessAtEdges(quiet, db, wps);
        ASSERT_EQ(q.size(), quiet.size()) << c.name;
        for (const size_t k : {95u, 255u})
        {
            if (c.lends)
            {
                EXPECT_DOUBLE_EQ(quiet[k], 0.0) << c.name << " " << k;
                EXPECT_GT(q[k], 0.5) << c.name << " " << k;
            }
            else
                EXPECT_DOUBLE_EQ(q[k], quiet[k]) << c.name << " " << k;
        }
        // Beyond the quarter second, and inside the stretch, the quietness is its own.
        for (const size_t k : {80u, 175u, 270u})
            EXPECT_DOUBLE_EQ(q[k], quiet[k]) << c.name << " " << k;
    }
    EXPECT_TRUE(SongBoundary::QuietnessAtEdges({}, {}, wps).empty());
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

TEST(SongBoundary, CrossfadeMiddleIsWhereTheGainsCross)
{
    // 30 s of windows: song A (louder, low bands) until a crossfade of 6 s around 15 s, then song B. An
    // equal-power crossfade mixes the powers with cos² and sin² of the fade.
    const size_t n = 1500, middle = 750, half = 150;
    const auto features = [&](bool sudden)
    {
        SongBoundary::Features f;
        for (size_t k = 0; k < n; ++k)
        {
            double share = k < middle ? 0.0 : 1.0; // of song B
            if (!sudden && k + half > middle && k < middle + half)
            {
                const double x = (double) (k + half - middle) / (2.0 * half) * M_PI / 2.0;
                share = std::sin(x) * std::sin(x);
            }
            std::vector<float> power(20, 0.0f);
            power[2] = (float) (4.0 * (1.0 - share)); // A: four times as loud
            power[12] = (float) share;
            f.power.push_back(power);
            f.loudnessDb.push_back(-20.0);
        }
        return f;
    };
    const auto found = SongBoundary::CrossfadeMiddle(features(false), 700, wps);
    ASSERT_TRUE(found.has_value());
    EXPECT_NEAR((double) *found, (double) middle, 5.0);
    // A cut is no crossfade: its onset places it.
    EXPECT_FALSE(SongBoundary::CrossfadeMiddle(features(true), 700, wps).has_value());
    // Without the songs on either side (an area at the range's edge) nothing is claimed.
    EXPECT_FALSE(SongBoundary::CrossfadeMiddle(features(false), 30, wps).has_value());
}

namespace
{
/** Two songs as the detection sees them: each a band-power profile and a pitch class, with a beat that
    moves its power every half second; the gains (power weights) of the two per window give the mix. */
struct Mix
{
    SongBoundary::Features f;

    void add(double gainA, double gainB)
    {
        const size_t k = f.power.size();
        const double beatA = 1.0 + 0.5 * std::sin(2.0 * M_PI * (double) k / 25.0);
        const double beatB = 1.0 + 0.5 * std::cos(2.0 * M_PI * (double) k / 23.0);
        std::vector<float> power(20);
        double total = 0.0;
        for (size_t d = 0; d < power.size(); ++d)
        {
            const double a = d < 8 ? 1.0 : 0.05;  // song A: low bands
            const double b = d >= 10 ? 0.8 : 0.05; // song B: high bands
            power[d] = (float) (gainA * beatA * a + gainB * beatB * b);
            total += power[d];
        }
        std::vector<float> shape(20), chroma(12, 0.0f);
        for (size_t d = 0; d < shape.size(); ++d)
            shape[d] = total > 0.0 ? (float) std::sqrt(power[d] / total) : 0.0f;
        if (gainA + gainB > 0.0)
        {
            chroma[0] = (float) (gainA / (gainA + gainB));
            chroma[7] = (float) (gainB / (gainA + gainB));
        }
        f.power.push_back(power);
        f.shape.push_back(shape);
        f.chroma.push_back(chroma);
        f.loudnessDb.push_back(10.0 * std::log10(std::max(total, 1e-12)) - 30.0);
    }

    /** n windows of A, an equal-power crossfade of fade windows (cos², sin² of the fade), then B up to
        total windows at gain b. */
    static Mix Crossfade(size_t n, size_t middle, size_t fade, double b = 1.0)
    {
        Mix m;
        for (size_t k = 0; k < n; ++k)
        {
            double share = k < middle ? 0.0 : 1.0;
            if (k + fade / 2 >= middle && k < middle + fade / 2)
            {
                const double x = ((double) (k + fade / 2 - middle) + 0.5) / (double) fade * M_PI / 2.0;
                share = std::sin(x) * std::sin(x);
            }
            m.add(1.0 - share, b * share);
        }
        return m;
    }
};
} // namespace

TEST(SongBoundary, CrossfadeFitPeaksInTheMiddleOfACrossfade)
{
    // 30 s: song A, a 4 s crossfade around 18 s, song B; inside song A, at 6 s, a second of the same sound
    // four times as loud (a drum break). The crossfade explains the powers around its middle almost
    // wholly; the break and the steady parts of a song, with only their beat, much less.
    auto m = Mix::Crossfade(1500, 900, 200);
    for (size_t k = 300; k < 350; ++k)
        for (auto& p : m.f.power[k])
            p *= 4.0f;
    const auto fit = SongBoundary::CrossfadeFit(m.f.power, wps);
    ASSERT_EQ(fit.size(), 1500u);
    const auto peak = (size_t) (std::max_element(fit.begin(), fit.end()) - fit.begin());
    EXPECT_NEAR((double) peak, 900.0, 10.0);
    EXPECT_GT(fit[900], 0.9);
    for (const size_t k : {300, 325, 350, 600, 1200})
        EXPECT_LT(fit[k], 0.5) << k;

    // Within a search range the best centre is the middle too; no crossfade with its songs beside it fits
    // into the first second.
    const auto centre = SongBoundary::BestCrossfadeCentre(m.f.power, 820, 1000, wps);
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR((double) *centre, 900.0, 5.0);
    EXPECT_FALSE(SongBoundary::BestCrossfadeCentre(m.f.power, 0, 50, wps).has_value());
    EXPECT_FALSE(SongBoundary::BestCrossfadeCentre({}, 0, 50, wps).has_value());
}

TEST(SongBoundary, CrossfadesAreCutInTheirMiddle)
{
    struct Case
    {
        const char* name;
        size_t fade;     // windows
        double b;        // power of song B against song A
        double announced;
    };
    const Case cases[] = {
        {"five seconds, same level", 250, 1.0, 900},
        {"three seconds, B quieter", 150, 0.3, 620},
        // Song B opens with seconds of near silence: a quiet stretch after the fade, not a pause between
        // the songs, so the cut stays in the fade's middle instead of the quiet intro's.
        {"into a quiet intro", 250, 1e-5, 850},
    };
    for (const auto& c : cases)
    {
        const auto m = Mix::Crossfade(1500, 750, c.fade, c.b);
        const auto k = SongBoundary::Choose(m.f, c.announced, wps);
        EXPECT_NEAR((double) k, 750.0, 25.0) << c.name;
    }

    // A cut from one song to the other, 10 dB quieter, is placed by its onset.
    Mix cut;
    for (size_t k = 0; k < 1500; ++k)
        cut.add(k < 750 ? 1.0 : 0.0, k < 750 ? 0.0 : 0.1);
    EXPECT_NEAR((double) SongBoundary::Choose(cut.f, 800, wps), 750.0, 3.0);
}

TEST(SongBoundary, SplitGainTellsWhichSongPlays)
{
    // 30 s: song A, then song B from 15 s, back to back at the same level. Inside A, from 12 s to 13.5 s,
    // a passage 20 dB quieter; inside B, from 17 s on, drums enter: every band louder, noise added over
    // all of them. Loudness and the change of sound over a second or two are largest at the passage and
    // the drums; which song plays changes at 15 s only.
    Mix m;
    for (size_t k = 0; k < 1500; ++k)
        m.add(k < 750 ? (k >= 600 && k < 675 ? 0.01 : 1.0) : 0.0, k < 750 ? 0.0 : 1.0);
    for (size_t k = 850; k < 1500; ++k)
    {
        double total = 0.0;
        for (auto& p : m.f.power[k])
        {
            p = 4.0f * p + 0.2f;
            total += p;
        }
        m.f.loudnessDb[k] = 10.0 * std::log10(total) - 30.0;
    }
    const auto gain = SongBoundary::SplitGain(m.f, 800, wps);
    ASSERT_EQ(gain.size(), 1500u);
    const auto peak = (size_t) (std::max_element(gain.begin(), gain.end()) - gain.begin());
    EXPECT_NEAR((double) peak, 750.0, 5.0);
    for (const size_t k : {600, 675, 850})
        EXPECT_LT(gain[k], 0.8) << k;
    // Beyond a second outside the announced span (4.5 s before, 2.5 s after 16 s) nothing is weighed.
    EXPECT_EQ(gain[500], 0.0);
    EXPECT_EQ(gain[1000], 0.0);

    // Without band powers there is nothing to fit.
    m.f.power.clear();
    const auto none = SongBoundary::SplitGain(m.f, 800, wps);
    ASSERT_EQ(none.size(), 1500u);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](double g) { return g == 0.0; }));
}

namespace
{
/** Band powers of sounds by their bands' weights, as the detection sees them: each window's bands vary at
    random by up to 8 dB either way, as notes and beats make them. */
void addSound(SongBoundary::Features& f, const std::vector<std::pair<std::vector<double>, double>>& sounds)
{
    static unsigned state = 12345;
    const auto jitter = []
    {
        state = state * 1103515245u + 12345u;
        return std::exp(4.0 * ((double) ((state >> 16) & 0x7fff) / 32768.0 - 0.5));
    };
    std::vector<float> power(20, 0.0f), shape(20, 0.0f), chroma(12, 0.0f);
    double total = 0.0;
    for (size_t s = 0; s < sounds.size(); ++s)
    {
        for (size_t d = 0; d < power.size(); ++d)
            power[d] += (float) (sounds[s].second * jitter() * sounds[s].first[d]);
        chroma[(s * 5) % 12] += (float) sounds[s].second;
    }
    for (const auto p : power)
        total += p;
    for (size_t d = 0; d < shape.size(); ++d)
        shape[d] = total > 0.0 ? (float) std::sqrt(power[d] / total) : 0.0f;
    double pitch = 0.0;
    for (const auto c : chroma)
        pitch += c;
    for (auto& c : chroma)
        c = pitch > 0.0 ? (float) (c / pitch) : 0.0f;
    f.power.push_back(power);
    f.shape.push_back(shape);
    f.chroma.push_back(chroma);
    f.loudnessDb.push_back(10.0 * std::log10(std::max(total, 1e-12)) - 30.0);
}

std::vector<double> bandsFrom(size_t from, size_t to)
{
    std::vector<double> bands(20, 0.02);
    for (size_t d = from; d < to; ++d)
        bands[d] = 1.0;
    return bands;
}
} // namespace

TEST(SongBoundary, WhereTheSoundChangesNoFasterThanTheMusicTheCutGoesBetweenTheFadesEdges)
{
    // 30 s: song A (low bands) turns over 1.5 s into its last chord (middle bands), which rings on into the
    // next song; song B opens on a pad (high bands) and its body (upper middle bands) takes over within
    // 1.5 s after the pad. Joined by a 5 s equal-power crossfade centred on 16 s, the sound changes most
    // where the fade begins and ends, there only as fast as the music does, and less in the mix between:
    // the cut goes between the two. Back to back at 16 s, the sound changes there at once: the cut stays.
    const auto body = bandsFrom(0, 5), chord = bandsFrom(6, 9), pad = bandsFrom(16, 20), bBody = bandsFrom(11, 15);
    const size_t middle = 800;
    for (const size_t half : {125, 0})
    {
        SongBoundary::Features f;
        for (size_t k = 0; k < 1500; ++k)
        {
            const double t0 = (double) (middle - half), t1 = (double) (middle + half);
            const double x = half > 0 ? std::clamp(((double) k - t0) / (t1 - t0), 0.0, 1.0) * M_PI / 2.0
                                      : (k < middle ? 0.0 : M_PI / 2.0);
            const double gainA = std::cos(x) * std::cos(x), gainB = std::sin(x) * std::sin(x);
            const double toChord = std::clamp(((double) k - (t0 - 75.0)) / 75.0, 0.0, 1.0);
            const double toBody = std::clamp(((double) k - t1) / 75.0, 0.0, 1.0);
            addSound(f, {{body, gainA * (1.0 - toChord)}, {chord, 0.5 * gainA * toChord},
                         {pad, 0.5 * gainB * (1.0 - toBody)}, {bBody, gainB * toBody}});
        }
        const auto edge = (size_t) (middle - half - 25);
        if (half > 0)
            EXPECT_LT(SongBoundary::Abruptness(f.power, edge, wps), 2.5);
        else
            EXPECT_GT(SongBoundary::Abruptness(f.power, middle, wps), 2.5);
        EXPECT_NEAR((double) SongBoundary::Choose(f, 830.0, wps), (double) middle, half > 0 ? 40.0 : 25.0) << half;
    }
}

TEST(SongBoundary, TheFadesEdgesAreTwoPeaksApartWithADipBetween)
{
    // 30 s of score with a peak of 1 at 12 s and a second one at `at` of `height`, each a second wide, on a
    // floor of `floor`.
    struct Case
    {
        const char* name;
        double at, height, floor;
        std::optional<size_t> between;
    };
    const Case cases[] = {
        {"four seconds apart", 16.0, 0.9, 0.5, 700},
        {"second peak before", 8.0, 0.85, 0.5, 500},
        {"too close", 14.0, 0.9, 0.5, std::nullopt},
        {"too far", 20.0, 0.9, 0.5, std::nullopt},
        {"second peak too weak", 16.0, 0.7, 0.5, std::nullopt},
        {"no dip between", 16.0, 0.9, 0.95, std::nullopt},
    };
    for (const auto& c : cases)
    {
        std::vector<double> score(1500, c.floor);
        for (size_t k = 0; k < score.size(); ++k)
        {
            const double s = (double) k / wps;
            if (std::fabs(s - 12.0) < 0.5)
                score[k] = 1.0;
            else if (std::fabs(s - c.at) < 0.5)
                score[k] = std::max(c.floor, c.height);
        }
        const auto found = SongBoundary::BetweenEdges(score, wps);
        ASSERT_EQ(found.has_value(), c.between.has_value()) << c.name;
        if (found)
            EXPECT_NEAR((double) *found, (double) *c.between, 5.0) << c.name;
    }
    EXPECT_FALSE(SongBoundary::BetweenEdges({}, wps).has_value());
    EXPECT_EQ(SongBoundary::Abruptness({}, 0, wps), 0.0);
}

TEST(SongBoundary, SongsBackToBackWithoutAJumpOfLoudnessAreCutWhereTheSoundChanges)
{
    // 30 s: song A (low bands) softens over its last second to a third of its power, and song B (high
    // bands) starts at 16 s at that power and grows over a second: the loudness moves gradually, as through
    // a crossfade, but the sound changes at once.
    const auto a = bandsFrom(0, 6), b = bandsFrom(12, 18);
    SongBoundary::Features f;
    for (size_t k = 0; k < 1500; ++k)
    {
        const double ramp = std::clamp(std::fabs((double) k - 800.0) / 50.0, 0.0, 1.0);
        const double gain = 0.3 + 0.7 * ramp;
        addSound(f, {{a, k < 800 ? gain : 0.0}, {b, k < 800 ? 0.0 : gain}});
    }
    EXPECT_GT(SongBoundary::Abruptness(f.power, 800, wps), 5.0);
    EXPECT_NEAR((double) SongBoundary::Choose(f, 830.0, wps), 800.0, 10.0);
}
