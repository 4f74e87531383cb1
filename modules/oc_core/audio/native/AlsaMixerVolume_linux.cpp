/*
 * Reads and sets the playback volume of an ALSA mixer element as a fraction from 0 to 1. Each
 * public call builds its own OpenMixer, which finds the element and closes the mixer on leaving
 * scope. A failed setup shows only in isAvailable(), so that has to be true before get() or set()
 * is called.
 */
#include <oc_core/audio/native/AlsaMixerVolume.h>

#include <alsa/asoundlib.h>

namespace oc
{
namespace
{
/** An open mixer with its master element found, closed when it goes. */
class OpenMixer
{
public:
    explicit OpenMixer(const juce::String& control)
    {
        if (snd_mixer_open(&handle, 0) < 0)
        {
            handle = nullptr;
            return;
        }
        // Elements can be found only after attach, register and load, in this order. On failure
        // the handle stays set, so the destructor still closes it.
        if (snd_mixer_attach(handle, control.toRawUTF8()) < 0 || snd_mixer_selem_register(handle, nullptr, nullptr) < 0
            || snd_mixer_load(handle) < 0)
            return;
        for (const char* name : {"Master", "PCM"})
        {
            snd_mixer_selem_id_t* sid = nullptr;
            // Stack memory that lasts until the constructor returns, so nothing is freed here.
            snd_mixer_selem_id_alloca(&sid);
            snd_mixer_selem_id_set_index(sid, 0);
            snd_mixer_selem_id_set_name(sid, name);
            auto* e = snd_mixer_find_selem(handle, sid);
            if (e != nullptr && snd_mixer_selem_has_playback_volume(e))
            {
                element = e;
                snd_mixer_selem_get_playback_volume_range(element, &minimum, &maximum);
                return;
            }
        }
    }

    ~OpenMixer()
    {
        if (handle != nullptr)
            snd_mixer_close(handle);
    }

    OpenMixer(const OpenMixer&) = delete;
    OpenMixer& operator=(const OpenMixer&) = delete;

    // An empty range counts as unavailable, because get() divides by it.
    bool isAvailable() const { return element != nullptr && maximum > minimum; }

    float get() const
    {
        double sum = 0;
        int count = 0;
        for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c)
        {
            const auto channel = (snd_mixer_selem_channel_id_t) c;
            long value = 0;
            if (snd_mixer_selem_has_playback_channel(element, channel)
                && snd_mixer_selem_get_playback_volume(element, channel, &value) == 0)
            {
                // With a range of 0 to 87, channels at 29 and 58 add 1/3 and 2/3, a mean of 0.5.
                sum += double(value - minimum) / double(maximum - minimum);
                ++count;
            }
        }
        return count > 0 ? (float) (sum / count) : -1.0f;
    }

    bool set(float volume) const
    {
        // Rounds to a whole step: 0.5 of 0 to 87 is 43.5, set as 44, so get() then returns about
        // 0.506.
        const auto v = minimum + (long) std::lround(juce::jlimit(0.0f, 1.0f, volume) * double(maximum - minimum));
        return snd_mixer_selem_set_playback_volume_all(element, v) == 0;
    }

private:
    snd_mixer_t* handle = nullptr;
    snd_mixer_elem_t* element = nullptr;
    long minimum = 0;
    long maximum = 0;
};
} // namespace

AlsaMixerVolume::AlsaMixerVolume(juce::String controlName) : control(std::move(controlName)) {}

bool AlsaMixerVolume::isAvailable() const
{
    return OpenMixer(control).isAvailable();
}

float AlsaMixerVolume::getVolume() const
{
    OpenMixer mixer(control);
    return mixer.isAvailable() ? mixer.get() : -1.0f;
}

bool AlsaMixerVolume::setVolume(float volume) const
{
    OpenMixer mixer(control);
    return mixer.isAvailable() && mixer.set(volume);
}
} // namespace oc
