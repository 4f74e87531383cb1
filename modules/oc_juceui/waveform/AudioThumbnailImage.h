#pragma once

#include <oc_juceui/waveform/WaveFormThumbnail.h>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <vector>

namespace oc
{
/** The whole track's waveform at a bounded size: at most maxColumns columns, each the extremes of the
    envelope records under it, kept as column records and as a bitmap 100 pixels high. Rendered on the
    thumbnail's time-slice thread as the analysis advances; listeners hear of progress on the message thread,
    every 100 ms until the thumbnail has reported its end.

    The column records and the bitmap are written on the time-slice thread and read elsewhere under the
    image's lock.
*/
class AudioThumbnailImage : public juce::Timer, public juce::TimeSliceClient
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void imageChanged(AudioThumbnailImage*) {}
        virtual void imageUpdated(AudioThumbnailImage*) {}
        virtual void imageFinished(AudioThumbnailImage*) {}
    };

    static constexpr int maxColumns = 4096;
    static constexpr int imageHeight = 100;

    /** [[ message_thread ]] */
    AudioThumbnailImage(juce::TimeSliceThread& thread, IWaveFormThumbnail::Ptr thumbnail,
                        int samplesPerPixel);
    /** [[ message_thread ]] Leaves the thread, waiting for a running slice. */
    ~AudioThumbnailImage() override;

    /** [[ message_thread ]] Starts again from an empty image. */
    void triggerWaveformRefresh();
    void setBackgroundColour(const juce::Colour& colour);

    /** [[ any_thread ]] A copy of the bitmap's part for a time range (start and span in seconds). */
    juce::Image getImageAtTime(double startSeconds, double spanSeconds) const;
    /** [[ any_thread ]] The columns merged into width columns by their extremes; empty columns where nothing
        is analysed yet. */
    void getOverviewColumns(int width, std::vector<Envelope>& out) const;
    /** [[ any_thread ]] */
    int getNumColumns() const;
    double getRenderedTime() const { return renderedTime.load(); }
    bool isFinished() const { return finished.load(); }
    /** [[ any_thread ]] Grows whenever the image changes; views compare it to repaint only on changes. */
    int getVersion() const { return version.load(); }
    int getSamplesPerPixel() const { return samplesPerPixel; }
    IWaveFormThumbnail& getThumbnail() { return *thumbnail; }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void timerCallback() override;
    int useTimeSlice() override;

private:
    bool createColumns();
    void renderColumns(int first, int last);

    juce::TimeSliceThread& thread;
    IWaveFormThumbnail::Ptr thumbnail;
    const int samplesPerPixel;
    juce::Colour background{juce::Colours::black};

    mutable juce::CriticalSection lock;
    std::vector<Envelope> columns;
    juce::int64 expectedRecords = 0;
    juce::Image bitmap{juce::Image::RGB, 1, 1, true};
    double lengthInSeconds = 0.0;

    // Time-slice thread only.
    int recordsTaken = 0;

    std::atomic<double> renderedTime{0.0};
    std::atomic<bool> finished{false};
    std::atomic<int> version{0};
    int versionHeard = -1;
    juce::ListenerList<Listener> listeners;
};
} // namespace oc
