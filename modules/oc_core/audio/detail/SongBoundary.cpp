#include <oc_core/audio/detail/SongBoundary.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace oc::detail
{
namespace
{
/** Decoded digital silence, the floor of a pause in a stream; music, even a quiet intro, stays above it
    but for single windows. */
constexpr double digitalSilenceDb = -85.0;

/** A pause between songs falls to about digital silence; a song's own quiet moment (a breath before a
    crossfade, a soft ending) stays above this, and a cut held in its middle lands beside the fade. */
constexpr double pauseDb = -70.0;

/** Within a second of the area, a change of loudness between two tenths of a second below this is no cut. */
constexpr double gradualDb = 6.0;

/** The fitted middle of a gradual change lies this much before the gains cross: the fit takes each song's
    level from the seconds beside the fade, and a song's ending, faded out, mostly decays on its own too,
    so the mix sounds halfway early. The median of that lead on the benchmark's tuning songs. */
constexpr double fadeLateS = 0.4;

/** The same lead for the split of the sound into two songs, on the tuning songs. */
constexpr double splitLateS = 0.5;

/** Songs this much apart in level are not split at the middle of their crossfade. */
constexpr double unlikeLevelsDb = 20.0;

/** Scores cannot use the loudness of digital silence as it is (-inf or -200 dB would swamp every mean). */
constexpr double loudnessFloorDb = -90.0;

/** The split of the sound into two songs weighs as much as the four changes of sound together. */
constexpr double splitWeight = 2.0;

/** Songs back to back change the sound at their boundary at least this many times faster than they change
    it as a rule; at the edge of a crossfade one song only enters or leaves, the sound changes no faster
    than the music does. Chosen on the benchmark's tuning songs, where nine in ten cuts back to back change
    faster. */
constexpr double abruptRatio = 2.5;

/** At this many times, the change is songs back to back even where the area looked like a pause or a
    gradual change; chosen on the benchmark's tuning songs, where no crossfade changes so fast there. */
constexpr double backToBackRatio = 5.0;

/** Windows of a span of seconds, at least one. */
struct Seconds
{
    double wps;
    size_t operator()(double s) const { return std::max<size_t>(1, (size_t) std::lround(s * wps)); }
};

double clampedDb(double db)
{
    return std::isfinite(db) ? std::max(db, loudnessFloorDb) : loudnessFloorDb;
}

/** The log of each of dims bands' share of a window's power, so that loudness does not count, into out; a
    window without power gives the floor everywhere and false. */
bool logSharesOf(const std::vector<float>& power, size_t dims, double* out)
{
    double total = 0.0;
    for (size_t d = 0; d < dims && d < power.size(); ++d)
        total += std::isfinite(power[d]) ? power[d] : 0.0;
    for (size_t d = 0; d < dims; ++d)
    {
        const double p = d < power.size() && std::isfinite(power[d]) ? power[d] : 0.0;
        out[d] = std::log((total > 0.0 ? p / total : 0.0) + 1e-5);
    }
    return total > 0.0;
}

/** Mean of values over [from, to), on prefix sums. */
double meanOf(const std::vector<double>& prefix, size_t from, size_t to)
{
    return to > from ? (prefix[to] - prefix[from]) / (double) (to - from) : 0.0;
}

std::vector<double> prefixOf(const std::vector<double>& values)
{
    std::vector<double> prefix(values.size() + 1, 0.0);
    for (size_t i = 0; i < values.size(); ++i)
        prefix[i + 1] = prefix[i] + values[i];
    return prefix;
}

/** Mean over reach windows either side. */
std::vector<double> Smoothed(const std::vector<double>& values, size_t reach)
{
    const auto prefix = prefixOf(values);
    const size_t n = values.size();
    std::vector<double> out(n);
    for (size_t k = 0; k < n; ++k)
        out[k] = meanOf(prefix, k >= reach ? k - reach : 0, std::min(n, k + reach + 1));
    return out;
}

/** Distance between the mean vectors over [b0, b1) and [a0, a1), on prefix sums of dims-long vectors; nb
    and na are the numbers of windows each mean is taken over. */
double meanDistance(const std::vector<double>& prefix, size_t dims, size_t b0, size_t b1, double nb,
                    size_t a0, size_t a1, double na)
{
    double sum = 0.0;
    for (size_t d = 0; d < dims; ++d)
    {
        const double before = (prefix[b1 * dims + d] - prefix[b0 * dims + d]) / nb;
        const double after = (prefix[a1 * dims + d] - prefix[a0 * dims + d]) / na;
        sum += (before - after) * (before - after);
    }
    return std::isfinite(sum) ? std::sqrt(sum) : 0.0;
}

/** Scales values so that the largest is 1; all 0 stay 0. */
void scaleToLargest(std::vector<double>& values)
{
    const double largest = values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    if (largest > 0.0)
        for (auto& v : values)
            v /= largest;
}

/** Band powers of a range prepared for fitting crossfades: each band relative to its mean over the range,
    smoothed over a quarter of a second so that single notes and beats weigh less than the songs, with
    prefix sums for the mean and spread of any stretch. */
class MixModel
{
public:
    MixModel(const std::vector<std::vector<float>>& power, size_t smoothing)
        : n(power.size()), dims(power.empty() ? 0 : power.front().size())
    {
        std::vector<double> mean(dims, 0.0);
        for (const auto& p : power)
            for (size_t d = 0; d < dims && d < p.size(); ++d)
                mean[d] += p[d];
        std::vector<double> raw(n * dims, 0.0);
        for (size_t k = 0; k < n; ++k)
            for (size_t d = 0; d < dims && d < power[k].size(); ++d)
                raw[k * dims + d] =
                    mean[d] > 0.0 && std::isfinite(power[k][d]) ? power[k][d] * (double) n / mean[d] : 0.0;
        std::vector<double> rawPrefix((n + 1) * dims, 0.0);
        for (size_t k = 0; k < n; ++k)
            for (size_t d = 0; d < dims; ++d)
                rawPrefix[(k + 1) * dims + d] = rawPrefix[k * dims + d] + raw[k * dims + d];
        x.assign(n * dims, 0.0);
        for (size_t k = 0; k < n; ++k)
        {
            const size_t from = k >= smoothing ? k - smoothing : 0, to = std::min(n, k + smoothing + 1);
            for (size_t d = 0; d < dims; ++d)
                x[k * dims + d] =
                    (rawPrefix[to * dims + d] - rawPrefix[from * dims + d]) / (double) (to - from);
        }
        sum.assign((n + 1) * dims, 0.0);
        squares.assign(n + 1, 0.0);
        for (size_t k = 0; k < n; ++k)
        {
            double sq = 0.0;
            for (size_t d = 0; d < dims; ++d)
            {
                sum[(k + 1) * dims + d] = sum[k * dims + d] + x[k * dims + d];
                sq += x[k * dims + d] * x[k * dims + d];
            }
            squares[k + 1] = squares[k] + sq;
        }
    }

    size_t size() const { return n; }

    /** The share of the spread over [c - half - context, c + half + context) that a crossfade of 2 x half
        windows centred on c explains: one song's mean power before, the other's after, and equal-power
        gains (cos², sin²) between them. Negative when the stretch does not fit into the range. */
    double Explained(size_t c, size_t half, size_t context)
    {
        if (dims == 0 || c < half + context || c + half + context > n)
            return -1.0;
        const size_t a0 = c - half - context, a1 = c - half, b0 = c + half, b1 = c + half + context;
        const double total = spread(a0, b1);
        if (!(total > 0.0))
            return 0.0;
        double residual = spread(a0, a1) + spread(b0, b1);
        first.resize(dims);
        second.resize(dims);
        for (size_t d = 0; d < dims; ++d)
        {
            first[d] = (sum[a1 * dims + d] - sum[a0 * dims + d]) / (double) context;
            second[d] = (sum[b1 * dims + d] - sum[b0 * dims + d]) / (double) context;
        }
        const double fade = (double) (b0 - a1);
        for (size_t k = a1; k < b0; ++k)
        {
            const double s = std::sin(0.5 * M_PI * ((double) (k - a1) + 0.5) / fade);
            const double w = s * s;
            for (size_t d = 0; d < dims; ++d)
            {
                const double e = x[k * dims + d] - ((1.0 - w) * first[d] + w * second[d]);
                residual += e * e;
            }
        }
        return std::clamp(1.0 - residual / total, 0.0, 1.0);
    }

private:
    /** Sum of squared distances from the mean over [from, to). */
    double spread(size_t from, size_t to) const
    {
        if (to <= from)
            return 0.0;
        double meanSquare = 0.0;
        for (size_t d = 0; d < dims; ++d)
        {
            const double s = sum[to * dims + d] - sum[from * dims + d];
            meanSquare += s * s;
        }
        return std::max(0.0, squares[to] - squares[from] - meanSquare / (double) (to - from));
    }

    size_t n, dims;
    std::vector<double> x, sum, squares;
    /** The two songs' mean powers of the last fit. */
    std::vector<double> first, second;
};
} // namespace

std::vector<double> SongBoundary::Quietness(const std::vector<double>& loudnessDb, double windowsPerSecond)
{
    const size_t n = loudnessDb.size();
    std::vector<double> db(n);
    for (size_t i = 0; i < n; ++i)
        db[i] = clampedDb(loudnessDb[i]);
    const auto prefix = prefixOf(db);
    // A tenth of a second of own level against three seconds either side: a drum hit's decay is too short
    // to count, a pause between songs is not.
    const auto own = std::max<size_t>(1, (size_t) std::lround(0.05 * windowsPerSecond));
    const auto around = std::max<size_t>(own + 1, (size_t) std::lround(3.0 * windowsPerSecond));
    std::vector<double> out(n, 0.0);
    for (size_t k = 0; k < n; ++k)
    {
        const double level = meanOf(prefix, k >= own ? k - own : 0, std::min(n, k + own + 1));
        const double context = meanOf(prefix, k >= around ? k - around : 0, std::min(n, k + around + 1));
        // 30 dB below the surroundings, or true silence, is as quiet as a boundary gets.
        double q = (context - level) / 30.0;
        if (level <= silenceDb)
            q = std::max(q, 1.0);
        out[k] = std::clamp(q, 0.0, 1.0);
    }
    return out;
}

std::vector<double> SongBoundary::CrossfadeFit(const std::vector<std::vector<float>>& power, double wps)
{
    const Seconds seconds{wps};
    MixModel model(power, seconds(0.25));
    const size_t n = model.size();
    std::vector<double> out(n, 0.0);
    if (n == 0)
        return out;
    // Crossfades last three to six seconds; three seconds of each song beside it show the songs. Every
    // tenth of a second is fitted, the windows between take the nearer fits' line.
    const size_t step = seconds(0.1), context = seconds(3.0);
    std::vector<size_t> centres;
    std::vector<double> fits;
    for (size_t c = 0; c < n; c += step)
    {
        double best = 0.0;
        for (const double length : {3.0, 4.0, 5.0, 6.0})
            best = std::max(best, model.Explained(c, seconds(length) / 2, context));
        centres.push_back(c);
        fits.push_back(best);
    }
    for (size_t i = 0; i < centres.size(); ++i)
    {
        const size_t next = i + 1 < centres.size() ? centres[i + 1] : n;
        for (size_t k = centres[i]; k < next; ++k)
        {
            const double t = (double) (k - centres[i]) / (double) (next - centres[i]);
            out[k] = i + 1 < centres.size() ? (1.0 - t) * fits[i] + t * fits[i + 1] : fits[i];
        }
    }
    return out;
}

std::optional<size_t> SongBoundary::BestCrossfadeCentre(const std::vector<std::vector<float>>& power,
                                                        size_t from, size_t to, double wps)
{
    const Seconds seconds{wps};
    MixModel model(power, seconds(0.25));
    size_t centre = from;
    double best = -1.0;
    for (size_t c = from; c < to && c < model.size(); ++c)
        for (double length = 2.0; length <= 7.0; length += 0.5)
        {
            const double explained = model.Explained(c, seconds(length) / 2, seconds(3.0));
            if (explained > best)
            {
                best = explained;
                centre = c;
            }
        }
    if (best < 0.0)
        return std::nullopt;
    return centre;
}

std::vector<double> SongBoundary::Novelty(const std::vector<std::vector<float>>& vectors, size_t halfWidth,
                                          size_t minWidth)
{
    const size_t n = vectors.size();
    std::vector<double> out(n, 0.0);
    if (n == 0 || vectors.front().empty())
        return out;
    const size_t dims = vectors.front().size();
    std::vector<double> prefix((n + 1) * dims, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (size_t d = 0; d < dims; ++d)
            prefix[(i + 1) * dims + d] =
                prefix[i * dims + d] + (d < vectors[i].size() ? (double) vectors[i][d] : 0.0);

    for (size_t k = 0; k < n; ++k)
    {
        const size_t w = std::min({halfWidth, k, n - k});
        if (w < std::max<size_t>(minWidth, 1))
            continue;
        out[k] = meanDistance(prefix, dims, k - w, k, (double) w, k, k + w, (double) w);
    }
    scaleToLargest(out);
    return out;
}

std::vector<double> SongBoundary::SoundChange(const std::vector<std::vector<float>>& vectors,
                                              const std::vector<double>& loudnessDb, size_t gap, size_t width,
                                              size_t minWidth)
{
    const size_t n = vectors.size();
    std::vector<double> out(n, 0.0);
    if (n == 0 || vectors.front().empty() || loudnessDb.size() != n)
        return out;
    const size_t dims = vectors.front().size();
    // Prefix sums over the windows with sound only: a pause or a silent break says nothing of the songs.
    std::vector<double> prefix((n + 1) * dims, 0.0), count(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
    {
        const bool sound = clampedDb(loudnessDb[i]) > silenceDb;
        count[i + 1] = count[i] + (sound ? 1.0 : 0.0);
        for (size_t d = 0; d < dims; ++d)
            prefix[(i + 1) * dims + d] =
                prefix[i * dims + d] + (sound && d < vectors[i].size() ? (double) vectors[i][d] : 0.0);
    }
    for (size_t k = 0; k < n; ++k)
    {
        const size_t b1 = k > gap ? k - gap : 0, b0 = b1 > width ? b1 - width : 0;
        const size_t a0 = std::min(n, k + gap), a1 = std::min(n, a0 + width);
        const double nb = count[b1] - count[b0], na = count[a1] - count[a0];
        if (nb < (double) std::max<size_t>(minWidth, 1) || na < (double) std::max<size_t>(minWidth, 1))
            continue;
        out[k] = meanDistance(prefix, dims, b0, b1, nb, a0, a1, na);
    }
    scaleToLargest(out);
    return out;
}

std::optional<size_t> SongBoundary::CrossfadeMiddle(const Features& f, size_t area, double wps)
{
    const auto n = (long long) f.power.size();
    if (n == 0 || n != (long long) f.loudnessDb.size() || f.power.front().empty())
        return std::nullopt;
    const auto at = [wps](double s) { return (long long) std::lround(s * wps); };
    const auto a = (long long) area;
    // A crossfade lasts up to about six seconds and the area is known to a second or two: the songs
    // themselves are heard from five seconds either side on.
    const long long beforeFrom = std::max(0LL, a - at(10.0)), beforeTo = std::max(0LL, a - at(5.0));
    const long long afterFrom = std::min(n, a + at(5.0)), afterTo = std::min(n, a + at(10.0));
    if (beforeTo - beforeFrom < at(1.5) || afterTo - afterFrom < at(1.5))
        return std::nullopt;

    const size_t dims = f.power.front().size();
    const auto meanOver = [&](long long from, long long to)
    {
        std::vector<double> m(dims, 0.0);
        for (long long k = from; k < to; ++k)
            for (size_t d = 0; d < dims && d < f.power[(size_t) k].size(); ++d)
                m[d] += f.power[(size_t) k][d];
        for (auto& x : m)
            x /= (double) (to - from);
        return m;
    };
    const auto first = meanOver(beforeFrom, beforeTo);
    const auto second = meanOver(afterFrom, afterTo);
    double span = 0.0, scale = 0.0;
    for (size_t d = 0; d < dims; ++d)
    {
        span += (second[d] - first[d]) * (second[d] - first[d]);
        scale += first[d] * first[d] + second[d] * second[d];
    }
    // Two songs of the same sound and level give no line to move along.
    if (!(span > 0.05 * scale) || !(span > 0.0))
        return std::nullopt;

    const long long from = beforeTo, to = afterFrom;
    std::vector<double> progress;
    for (long long k = from; k < to; ++k)
    {
        double dot = 0.0;
        for (size_t d = 0; d < dims && d < f.power[(size_t) k].size(); ++d)
            dot += (f.power[(size_t) k][d] - first[d]) * (second[d] - first[d]);
        progress.push_back(dot / span);
    }
    progress = Smoothed(progress, (size_t) std::max(1LL, at(0.5)));

    // Halfway nearest to the area; then, from there, where it last was a fifth of the way before and first
    // is four fifths after.
    const auto crosses = [&progress](size_t i, double level)
    { return (progress[i - 1] < level) != (progress[i] < level); };
    long long middle = -1;
    for (size_t i = 1; i < progress.size(); ++i)
        if (crosses(i, 0.5) && (middle < 0 || std::llabs(from + (long long) i - a) < std::llabs(middle - a)))
            middle = from + (long long) i;
    if (middle < 0)
        return std::nullopt;
    long long low = -1, high = -1;
    for (auto i = (size_t) (middle - from); i >= 1 && low < 0; --i)
        if (crosses(i, 0.2))
            low = from + (long long) i;
    for (auto i = (size_t) (middle - from); i < progress.size() && high < 0; ++i)
        if (i >= 1 && crosses(i, 0.8))
            high = from + (long long) i;
    if (low < 0 || high < 0)
        return std::nullopt;
    // A cut goes from a fifth to four fifths within the smoothing; only a longer way is a crossfade.
    if (high - low < at(2.0))
        return std::nullopt;
    return (size_t) middle;
}

namespace
{
/** Per window: the log of each band's share of the power (dims values, so loudness does not count), and
    whether the window has sound at all. */
size_t LogShares(const SongBoundary::Features& f, std::vector<double>& x, std::vector<char>& sound)
{
    const size_t n = f.power.size();
    const size_t dims = n > 0 ? f.power.front().size() : 0;
    x.assign(n * dims, 0.0);
    sound.assign(n, 0);
    for (size_t k = 0; k < n; ++k)
    {
        double* row = x.data() + k * dims;
        const bool hasPower = logSharesOf(f.power[k], dims, row);
        sound[k] =
            hasPower && k < f.loudnessDb.size() && clampedDb(f.loudnessDb[k]) > SongBoundary::silenceDb;
        if (!sound[k])
            std::fill(row, row + dims, 0.0);
    }
    return dims;
}
} // namespace

std::vector<double> SongBoundary::SplitGain(const Features& f, double announced, double wps)
{
    std::vector<double> x;
    std::vector<char> sound;
    const size_t n = f.loudnessDb.size();
    std::vector<double> out(n, 0.0);
    if (n == 0 || f.power.size() != n)
        return out;
    const size_t dims = LogShares(f, x, sound);
    if (dims == 0)
        return out;
    // Prefix sums of count, values and squares over windows with sound.
    std::vector<double> cnt(n + 1, 0.0), s1((n + 1) * dims, 0.0), s2((n + 1) * dims, 0.0);
    for (size_t k = 0; k < n; ++k)
    {
        cnt[k + 1] = cnt[k] + (sound[k] ? 1.0 : 0.0);
        for (size_t d = 0; d < dims; ++d)
        {
            const double v = sound[k] ? x[k * dims + d] : 0.0;
            s1[(k + 1) * dims + d] = s1[k * dims + d] + v;
            s2[(k + 1) * dims + d] = s2[k * dims + d] + v * v;
        }
    }
    // How costly a stretch is to tell as one song: its windows times the log of each band's spread. A
    // floor on the spread, so that a band steady within one song does not decide alone.
    const auto cost = [&](size_t a, size_t b)
    {
        const double c = cnt[b] - cnt[a];
        if (c < 2.0)
            return 0.0;
        double sum = 0.0;
        for (size_t d = 0; d < dims; ++d)
        {
            const double m = (s1[b * dims + d] - s1[a * dims + d]) / c;
            const double v = (s2[b * dims + d] - s2[a * dims + d]) / c - m * m;
            sum += std::log(std::max(v, 0.05));
        }
        return c * sum;
    };
    const double reach = splitReachS;
    const auto L = (size_t) std::clamp(announced - (announcedLateS + reach) * wps, 0.0, (double) n);
    const auto R = (size_t) std::clamp(announced + (announcedEarlyS + reach) * wps, 0.0, (double) n);
    const auto from = (size_t) std::clamp(announced - (announcedLateS + 1.0) * wps, (double) L, (double) R);
    const auto to = (size_t) std::clamp(announced + (announcedEarlyS + 1.0) * wps, (double) L, (double) R);
    const double whole = cost(L, R);
    for (size_t k = from; k < to; ++k)
        out[k] = std::max(0.0, whole - cost(L, k) - cost(k, R));
    scaleToLargest(out);
    return out;
}

double SongBoundary::Abruptness(const std::vector<std::vector<float>>& power, size_t at, double wps)
{
    const size_t n = power.size();
    const size_t dims = n > 0 ? power.front().size() : 0;
    const Seconds seconds{wps};
    const size_t half = seconds(0.2);
    if (dims == 0 || n < 2 * half + 1 || at >= n)
        return 0.0;
    // Log shares of the power, so that loudness does not count; a silent window is the floor everywhere.
    std::vector<double> prefix((n + 1) * dims, 0.0), shares(dims);
    for (size_t k = 0; k < n; ++k)
    {
        logSharesOf(power[k], dims, shares.data());
        for (size_t d = 0; d < dims; ++d)
            prefix[(k + 1) * dims + d] = prefix[k * dims + d] + shares[d];
    }
    const auto changeAt = [&](size_t k)
    { return meanDistance(prefix, dims, k - half, k, (double) half, k, k + half, (double) half); };
    const size_t lowest = half, highest = n - half;
    const auto clampTo = [&](long long k)
    { return (size_t) std::clamp<long long>(k, (long long) lowest, (long long) highest); };
    const size_t near = seconds(0.3), around = seconds(5.0);
    double local = 0.0;
    for (size_t k = clampTo((long long) at - (long long) near); k <= clampTo((long long) (at + near)); ++k)
        local = std::max(local, changeAt(k));
    std::vector<double> typical;
    for (size_t k = clampTo((long long) at - (long long) around); k < clampTo((long long) (at + around)); ++k)
        typical.push_back(changeAt(k));
    if (typical.empty())
        return 0.0;
    std::nth_element(typical.begin(), typical.begin() + (long) (typical.size() / 2), typical.end());
    const double median = typical[typical.size() / 2];
    if (!(median > 0.0))
        return local > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
    return local / median;
}

std::optional<size_t> SongBoundary::BetweenEdges(const std::vector<double>& score, double wps)
{
    // Every tenth of a second, smoothed over three tenths either side: single windows tell nothing here.
    const auto step = std::max<size_t>(1, (size_t) std::lround(0.1 * wps));
    const size_t m = (score.size() + step - 1) / step;
    if (m < 3)
        return std::nullopt;
    const long long reach = 3;
    std::vector<double> smooth(m, 0.0);
    for (size_t i = 0; i < m; ++i)
    {
        double sum = 0.0;
        for (long long j = (long long) i - reach; j <= (long long) i + reach; ++j)
            sum += score[(size_t) std::clamp<long long>(j, 0, (long long) m - 1) * step];
        smooth[i] = sum / (double) (2 * reach + 1);
    }
    const auto strongest = (size_t) (std::max_element(smooth.begin(), smooth.end()) - smooth.begin());
    const double tenth = (double) step / wps;
    std::optional<size_t> other;
    for (size_t j = 1; j + 1 < m; ++j)
    {
        if (smooth[j] < smooth[j - 1] || smooth[j] < smooth[j + 1])
            continue;
        const double apart = (double) (j > strongest ? j - strongest : strongest - j) * tenth;
        if (apart < edgesApartS[0] || apart > edgesApartS[1] || smooth[j] < edgeShare * smooth[strongest])
            continue;
        const size_t lo = std::min(j, strongest), hi = std::max(j, strongest);
        const double dip = *std::min_element(smooth.begin() + (long) lo, smooth.begin() + (long) hi + 1);
        if (dip > (1.0 - edgeDip) * std::min(smooth[j], smooth[strongest]))
            continue;
        if (!other || smooth[j] >= smooth[*other])
            other = j;
    }
    if (!other)
        return std::nullopt;
    return std::min(score.size() - 1, (size_t) std::lround(0.5 * (double) ((strongest + *other) * step)));
}

double SongBoundary::Closeness(double k, double announced, double wps)
{
    // Stations announce a title up to a few seconds before the songs change and more often after it; over
    // that span every window is as likely. Beyond it the weight fades, so that a clear boundary further
    // away still wins over nothing in particular near the announcement.
    const double from = announced - announcedLateS * wps, to = announced + announcedEarlyS * wps;
    const double d = k < from ? (from - k) / (fadeS * wps) : k > to ? (k - to) / (fadeS * wps) : 0.0;
    return std::exp(-0.5 * d * d);
}

namespace
{
/** The loudness of a range, its silence floored, with the means any stretch asks for. */
class Loudness
{
public:
    explicit Loudness(const std::vector<double>& loudnessDb) : db(loudnessDb.size())
    {
        for (size_t i = 0; i < db.size(); ++i)
            db[i] = clampedDb(loudnessDb[i]);
        prefix = prefixOf(db);
    }

    size_t size() const { return db.size(); }
    double at(size_t k) const { return db[k]; }
    double mean(size_t from, size_t to) const { return meanOf(prefix, from, to); }

    /** The change of loudness from the rise windows before k to the rise windows from k on. */
    double jumpAt(size_t k, size_t rise) const
    {
        return mean(k, std::min(size(), k + rise)) - mean(k >= rise ? k - rise : 0, k);
    }

private:
    std::vector<double> db, prefix;
};

/** Per window: how much the songs change there, every cue weighed (before the announcement's closeness). */
std::vector<double> SongChange(const SongBoundary::Features& f, const std::vector<double>& split, double wps)
{
    const Seconds seconds{wps};
    const size_t n = f.loudnessDb.size();
    // Two scales: three seconds either side finds a cut or a short fade, six seconds spans a long
    // crossfade, so that its middle rather than either end stands out.
    std::vector<double> change(n, 0.0);
    for (const double halfWidth : {3.0, 6.0})
    {
        const auto shape = SongBoundary::Novelty(f.shape, seconds(halfWidth), seconds(1.0));
        const auto harmony = SongBoundary::Novelty(f.chroma, seconds(halfWidth), seconds(1.0));
        for (size_t k = 0; k < n; ++k)
            change[k] += 0.25 * (shape[k] + harmony[k]);
    }
    // The songs either side of a pause or a crossfade, the pause or fade itself left out: a silent break
    // inside a song has the same song on both sides and changes little here.
    for (const double gapS : {0.5, 2.5})
    {
        const auto shape =
            SongBoundary::SoundChange(f.shape, f.loudnessDb, seconds(gapS), seconds(4.0), seconds(1.0));
        const auto harmony =
            SongBoundary::SoundChange(f.chroma, f.loudnessDb, seconds(gapS), seconds(4.0), seconds(1.0));
        for (size_t k = 0; k < n; ++k)
            change[k] += 0.25 * (shape[k] + harmony[k]);
    }
    change = Smoothed(change, seconds(0.25));
    // Which song plays, fitted over the seconds either side: the change of sound above compares a few
    // seconds only, and a song's own turn (a break, an instrument dropping out) can change them as much.
    for (size_t k = 0; k < n; ++k)
        change[k] += splitWeight * split[k];
    // A crossfade hides the change of sound in a slow mix that the before-and-after comparison smears over
    // seconds; how well a crossfade explains the band powers finds its middle.
    if (!f.power.empty() && f.power.size() == n)
    {
        const auto fit = SongBoundary::CrossfadeFit(f.power, wps);
        const double largest = *std::max_element(fit.begin(), fit.end());
        if (largest > 0.0)
            for (size_t k = 0; k < n; ++k)
                change[k] += fit[k] / largest;
    }
    return change;
}

/** A pause within a second of the area, placed in its middle. */
struct Pause
{
    size_t middle;
    /** Digital silence held for a moment: songs are separated there, whatever else the sound says. */
    bool separates;
};

std::optional<Pause> PauseNear(const Loudness& loudness, const std::vector<double>& quiet, size_t area,
                               double wps)
{
    const Seconds seconds{wps};
    const size_t n = loudness.size();
    const size_t reach = seconds(1.0);
    const size_t from = area > reach ? area - reach : 0;
    const size_t to = std::min(n, area + reach + 1);
    size_t quietest = from;
    for (size_t k = from; k < to; ++k)
        if (loudness.at(k) < loudness.at(quietest))
            quietest = k;
    // A pause between songs is short; seconds of near silence around it are a song's own quiet intro or
    // ending, heard inside a crossfade too, and the cut then follows the songs' sound instead. Digital
    // silence held for a moment is a pause all the same: a quiet passage only dips into it.
    const size_t around = seconds(3.0);
    const auto quietWindows = std::count_if(
        quiet.begin() + (long) (quietest > around ? quietest - around : 0),
        quiet.begin() + (long) std::min(n, quietest + around + 1), [](double q) { return q >= 0.99; });
    size_t silentFrom = quietest, silentTo = quietest;
    while (silentFrom > 0 && loudness.at(silentFrom - 1) <= digitalSilenceDb)
        --silentFrom;
    while (silentTo + 1 < n && loudness.at(silentTo + 1) <= digitalSilenceDb)
        ++silentTo;
    const size_t silent = loudness.at(quietest) <= digitalSilenceDb ? silentTo - silentFrom + 1 : 0;
    const bool pause = (size_t) quietWindows <= around || (silent >= seconds(0.15) && silent <= around);
    if (!(quiet[quietest] >= 0.99 && pause && loudness.at(quietest) <= pauseDb))
        return std::nullopt;
    size_t first = quietest, last = quietest;
    const double limit = loudness.at(quietest) + 6.0;
    while (first > 0 && loudness.at(first - 1) <= limit && quiet[first - 1] >= 0.5)
        --first;
    while (last + 1 < n && loudness.at(last + 1) <= limit && quiet[last + 1] >= 0.5)
        ++last;
    // A song's near-silent moment may be a crossfade's edge, which the caller checks.
    return Pause{first + (last - first + 1) / 2, silent >= seconds(0.15)};
}

/** The middle of the crossfade within two seconds of the area: the crossfade that fits the band powers
    best there, moved by the split into two songs where the songs' levels allow. gradual: the loudness
    changes gradually around the area, so the fit's lead is made up for. */
std::optional<size_t> FadeMiddleNear(const SongBoundary::Features& f, const std::vector<double>& split,
                                     const Loudness& loudness, size_t area, bool gradual, double wps)
{
    const Seconds seconds{wps};
    const size_t n = loudness.size();
    const size_t wide = seconds(2.0);
    const size_t nearFrom = area > wide ? area - wide : 0, nearTo = std::min(n, area + wide + 1);
    const auto centre = SongBoundary::BestCrossfadeCentre(f.power, nearFrom, nearTo, wps);
    if (!centre)
        return std::nullopt;
    const double fitted = (double) *centre + (gradual ? fadeLateS * wps : 0.0);
    const auto splitAt = std::max_element(split.begin() + (long) nearFrom, split.begin() + (long) nearTo);
    // Shares of the power tell a song even far below the other: between songs of unlike levels the
    // sound turns to the quieter one only late in the fade, so the split is no middle there.
    const size_t side = seconds(3.0);
    const double levelBefore = loudness.mean(nearFrom > side ? nearFrom - side : 0, nearFrom);
    const double levelAfter = loudness.mean(nearTo, std::min(n, nearTo + side));
    if (!(*splitAt > 0.0) || std::fabs(levelAfter - levelBefore) > unlikeLevelsDb)
        return std::min(n - 1, (size_t) std::lround(fitted));
    // The crossfade that fits the band powers best and the best split into two songs err in different
    // ways (one weighs levels, a song's decaying end or soft intro; the other which song plays): halfway
    // between them errs less. The split, too, sounds early, as a faded song mostly decays on its own.
    const double splitting = (double) (splitAt - split.begin()) + splitLateS * wps;
    return std::min(n - 1, (size_t) std::lround(0.5 * (fitted + splitting)));
}

/** Near the area, the window where the sound changes most on the scale of half a second together with a
    sudden change of loudness (the new song's first note, or the old one's last). */
size_t OnsetNear(const SongBoundary::Features& f, const Loudness& loudness, size_t area, double wps)
{
    const Seconds seconds{wps};
    const auto shapeShort = SongBoundary::Novelty(f.shape, seconds(0.5), seconds(0.25));
    const auto harmonyShort = SongBoundary::Novelty(f.chroma, seconds(0.5), seconds(0.25));
    const size_t near = seconds(0.75);
    const size_t lo = area > near ? area - near : 0;
    const size_t hi = std::min(loudness.size(), area + near + 1);
    size_t chosen = area;
    double chosenScore = -1.0;
    for (size_t k = lo; k < hi; ++k)
    {
        const double attack = std::clamp(std::fabs(loudness.jumpAt(k, seconds(0.1))) / 20.0, 0.0, 1.0);
        const double d = ((double) k - (double) area) / (double) near;
        const double s = (0.5 * shapeShort[k] + 0.5 * harmonyShort[k] + 0.5 * attack) * (1.0 - 0.5 * d * d);
        if (s > chosenScore)
        {
            chosenScore = s;
            chosen = k;
        }
    }
    return chosen;
}
} // namespace

std::vector<double> SongBoundary::QuietnessAtEdges(const std::vector<double>& quiet,
                                                const std::vector<double>& loudnessDb, double wps)
{
    // A song that ends on seconds of near silence (a soft ending, a long decay) is followed at once by the
    // next song's first note. The change of sound peaks there, a window or two after the quiet ones, and a
    // short dip inside the song elsewhere would outweigh it; so the quiet stretch lends its quietness to the
    // quarter second beside it, where a sudden change of loudness begins or ends it.
    const Loudness loudness(loudnessDb);
    const Seconds seconds{wps};
    const size_t n = std::min(quiet.size(), loudness.size());
    const size_t beside = seconds(0.25), rise = seconds(0.1);
    std::vector<double> jump(n);
    for (size_t k = 0; k < n; ++k)
        jump[k] = std::fabs(loudness.jumpAt(k, rise));
    std::vector<double> out(quiet);
    for (size_t k = 0; k < n; ++k)
    {
        const size_t from = k > beside ? k - beside : 0, to = std::min(n, k + beside + 1);
        if (*std::max_element(jump.begin() + (long) from, jump.begin() + (long) to) < gradualDb)
            continue;
        for (size_t j = from; j < to; ++j)
            if (loudness.at(j) <= silenceDb)
                out[k] = std::max(out[k], quiet[j]);
    }
    return out;
}

size_t SongBoundary::Choose(const Features& f, double announced, double windowsPerSecond)
{
    const size_t n = f.loudnessDb.size();
    if (n == 0)
        return 0;
    const double wps = windowsPerSecond > 0.0 ? windowsPerSecond : 50.0;
    const Seconds seconds{wps};

    // The area: where the songs change most, near the announcement. Quietness only strengthens a change
    // of sound: a pause inside a song has the same song on both sides of it.
    const auto quiet = Quietness(f.loudnessDb, wps);
    const auto quietAtEdges = QuietnessAtEdges(quiet, f.loudnessDb, wps);
    const auto split = SplitGain(f, announced, wps);
    const auto change = SongChange(f, split, wps);
    std::vector<double> score(n);
    size_t area = 0;
    for (size_t k = 0; k < n; ++k)
    {
        score[k] = change[k] * (1.0 + quietAtEdges[k]) * Closeness((double) k, announced, wps);
        if (score[k] > score[area])
            area = k;
    }

    // The area is known to about a second; place the cut inside it. A pause holds the cut in its middle,
    // so that the frame before it is still silent.
    const Loudness loudness(f.loudnessDb);
    std::optional<size_t> placed;
    if (const auto pause = PauseNear(loudness, quiet, area, wps))
    {
        if (pause->separates)
            return pause->middle;
        placed = pause->middle;
    }

    // A cut shows as a sudden change of loudness, the new song's first note or the old one's last; a
    // crossfade moves the loudness gradually. The progress of the band powers from one song's to the
    // other's tells a crossfade too; the crossfade that explains the powers best then places its middle.
    const size_t reach = seconds(1.0);
    double jump = 0.0;
    for (size_t k = area > reach ? area - reach : 0; k < std::min(n, area + reach + 1); ++k)
        jump = std::max(jump, std::fabs(loudness.jumpAt(k, seconds(0.1))));
    const auto middle = CrossfadeMiddle(f, area, wps);
    if (!placed && (middle || jump < gradualDb))
        placed = FadeMiddleNear(f, split, loudness, area, jump < gradualDb, wps);
    if (!placed && middle)
        placed = middle;

    // A change of sound many times faster than the music's own is songs back to back, even where a quiet
    // moment or a gradual change of loudness beside it looked like a pause or a crossfade; not where the band
    // powers move from one song's to the other's over seconds.
    const size_t chosen = OnsetNear(f, loudness, area, wps);
    const bool withPower = f.power.size() == n;
    const bool onset =
        !placed || (withPower && !middle && Abruptness(f.power, chosen, wps) >= backToBackRatio);
    if (onset)
        placed = chosen;

    // Songs back to back change the sound at once. Where it changes no faster at the cut than around it, the
    // cut sits at one edge of a crossfade (the new song entering, the old one's last bars): the change of
    // sound peaks at both edges, and the middle lies between them; else the fitted crossfade places it.
    if (!withPower || Abruptness(f.power, *placed, wps) >= abruptRatio)
        return *placed;
    if (const auto between = BetweenEdges(score, wps))
        return *between;
    if (onset)
        if (const auto fade = FadeMiddleNear(f, split, loudness, area, false, wps))
            return *fade;
    return *placed;
}
} // namespace oc::detail
