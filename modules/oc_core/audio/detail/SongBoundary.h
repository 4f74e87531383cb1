#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace oc::detail
{
/** Where, among the analysis windows of a search range, one song ends and the next begins.

    Loudness change alone mostly finds a drum entry or a crescendo inside a song. A boundary instead shows
    as a stretch much quieter than its surroundings, as a change of sound (timbre and harmony) between the
    seconds before and after it, as band powers that one crossfade from one song's to the other's
    explains, and lies near the announced title change; the choice weighs these, so that a quiet passage
    far from the announcement does not win. Inside the area found, a short pause holds the cut in its
    middle, a gradual change is placed at the middle of the crossfade that fits it best, and a cut at its
    onset. Plain numbers in, window position out, so that it can be checked without a decoder.
*/
class SongBoundary
{
public:
    /** Per window: loudness in dB (RMS), the spectral shape (log band energies, any fixed length) and the
        pitch-class profile (12 values summing to 1, or all 0 for silence). */
    struct Features
    {
        std::vector<double> loudnessDb;
        std::vector<std::vector<float>> shape;
        std::vector<std::vector<float>> chroma;
        /** Optional: band powers as they are, to find the middle of a crossfade. */
        std::vector<std::vector<float>> power;
    };

    /** The window whose start is the boundary. announced is the window of the title change (may lie
        outside the range); windowsPerSecond sets the time scale of every cue. */
    static size_t Choose(const Features& features, double announced, double windowsPerSecond);

    /** How likely window k is the boundary for a title change announced at window announced, 0 .. 1. */
    static double Closeness(double k, double announced, double windowsPerSecond);
    /** Seconds a title is announced after or before the songs change, at most as a rule. */
    static constexpr double announcedLateS = 4.5;
    static constexpr double announcedEarlyS = 2.5;
    /** Beyond them, the closeness falls to 0.6 within this many seconds. */
    static constexpr double fadeS = 1.0;

    /** The loudness floor below which a window counts as silent, in dB full scale. */
    static constexpr double silenceDb = -55.0;

    /** Where a gradual change (a crossfade) around the area is halfway: the band powers of a mix of two
        songs move in a straight line from the first song's to the second's as the gains cross, so the
        middle is where they have come half the way. Nothing when the change is sudden (a cut, placed by
        its onset instead) or the songs' powers cannot be told apart. */
    static std::optional<size_t> CrossfadeMiddle(const Features& features, size_t area, double windowsPerSecond);

    /** Per window: how much of the change of band power in the seconds around it a crossfade centred there
        explains, 0 .. 1. Two songs mixed with crossing gains give powers on a line between their own, so
        the stretch before, the fade and the stretch after fit one model; inside a song the sound moves in
        other ways, or only for a moment. Bands count relative to their mean over the range, so that the
        loud bass does not decide alone. */
    static std::vector<double> CrossfadeFit(const std::vector<std::vector<float>>& power, double windowsPerSecond);

    /** The window among [from, to) where a crossfade of two to seven seconds explains the band powers
        around it best; nothing when no crossfade with its songs beside it fits into the range. */
    static std::optional<size_t> BestCrossfadeCentre(const std::vector<std::vector<float>>& power, size_t from,
                                                     size_t to, double windowsPerSecond);

    /** Per window: how much better the sound around the announcement is told as two songs, one before the
        window and one from it on, than as one: each song a diagonal Gaussian of log band shares fitted on
        its own side, over splitReachS seconds beyond the announced span. It sees which song plays, not how
        loud, so a quiet passage inside a song does not split it. Scaled so that the largest is 1; 0 outside
        a second beyond the announced span. */
    static std::vector<double> SplitGain(const Features& features, double announced, double windowsPerSecond);
    static constexpr double splitReachS = 8.0;

    /** How much faster the sound changes within 0.3 s of window at than it does as a rule in the five
        seconds around: the largest change of log band shares between the 0.2 s before and after a window
        near it, over the median of that change around. Songs back to back change at once; where a crossfade
        begins or ends one song only enters or leaves. 0 when there is too little to tell. */
    static double Abruptness(const std::vector<std::vector<float>>& power, size_t at, double windowsPerSecond);

    /** The middle between the two edges of a crossfade seen in a score per window: the change of sound
        peaks where the new song enters and where the old one's last bars leave, more than in the mix
        between them. The strongest peak and a second one at least edgeShare as strong, edgesApartS apart,
        with a dip of edgeDip below the lesser of them between; nothing without such a second peak. */
    static std::optional<size_t> BetweenEdges(const std::vector<double>& score, double windowsPerSecond);
    static constexpr double edgesApartS[2] = {2.5, 7.0};
    static constexpr double edgeShare = 0.8;
    static constexpr double edgeDip = 0.1;

    /** Per window: how much quieter it is than the seconds around it, 0 .. 1. */
    static std::vector<double> Quietness(const std::vector<double>& loudnessDb, double windowsPerSecond);

    /** The quietness the boundary's score weighs: a near-silent stretch (below silenceDb) that a sudden
        change of loudness begins or ends lends its quietness to the quarter second beside it. */
    static std::vector<double> QuietnessAtEdges(const std::vector<double>& quiet, const std::vector<double>& loudnessDb,
                                                double windowsPerSecond);

    /** Per window: the change of the mean feature vector between the width windows that end gap windows
        before it and the width windows that begin gap windows after it, counting only windows with sound,
        scaled so that the largest is 1; 0 where either side holds fewer than minWidth windows with sound.
        The gap skips a pause or a crossfade, so a silent break inside a song, with the same song either side
        of it, changes little, and a change of song shows whether or not a pause or a fade lies between. */
    static std::vector<double> SoundChange(const std::vector<std::vector<float>>& vectors,
                                           const std::vector<double>& loudnessDb, size_t gap, size_t width,
                                           size_t minWidth);

    /** Per window: the change of the mean feature vector between the halfWidth windows before it and the
        halfWidth windows from it on, scaled so that the largest is 1; 0 where either side is shorter
        than minWidth windows. */
    static std::vector<double> Novelty(const std::vector<std::vector<float>>& vectors, size_t halfWidth,
                                       size_t minWidth);
};
} // namespace oc::detail
