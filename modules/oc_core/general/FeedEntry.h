#pragma once

#include <oc_core/tracksources/ITrackSource.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace oc
{
/** One row of a list the mobile front end shows: a station, a stored personal radio or playlist, a lookup
    that opens another list, or a separator. Entries are made and filled on one thread and then only read. */
class FeedEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FeedEntry>;
    using List = std::vector<Ptr>;

    enum Type : int
    {
        eRadio = 1,
        eLookup = 2,
        eSeparator = 3,
        ePersonalRadio = 4,
        ePlaylist = 5
    };

    /** The entry of json["t"] (station, lookup or separator), filled from the object. Other types throw
        oc::OrvaException. */
    static Ptr FromJson(juce::var& json);
    /** FromJson of every element in order; a value that is not an array gives no entries. */
    static List CollectionFromJson(juce::var& array);

    virtual void InitFromJson(juce::var& json);
    virtual int Type() const = 0;
    virtual void Text(const juce::String& text) { text_ = text; }
    /** The epoch unless the entry stands for something played. */
    virtual juce::Time LastActivity() const;
    /** Whether the entry stands for this track source. */
    virtual bool isEntryFor(ITrackSource::Ptr source) const = 0;
    virtual int DisplayHeight() const = 0;

    const juce::String& Image() const { return image; }
    void Image(const juce::String& value) { image = value; }
    const juce::String& Text() const { return text_; }
    const juce::String& Subtext() const { return subtext; }
    void Subtext(const juce::String& value) { subtext = value; }
    const juce::String& AccessibilityLabel() const { return accessibilityLabel; }
    void AccessibilityLabel(const juce::String& value) { accessibilityLabel = value; }
    bool ShowDisclosure() const { return showDisclosure; }
    void ShowDisclosure(bool value) { showDisclosure = value; }

protected:
    FeedEntry() = default;

private:
    juce::String image;
    juce::String text_;
    juce::String subtext;
    juce::String accessibilityLabel;
    bool showDisclosure = false;
};

/** a before b when a's text is less (case-sensitive). */
struct FeedsByText
{
    bool operator()(const FeedEntry::Ptr& a, const FeedEntry::Ptr& b) const { return a->Text() < b->Text(); }
};

/** Most recently active first. */
struct FeedsByLastFeedActivity
{
    bool operator()(const FeedEntry::Ptr& a, const FeedEntry::Ptr& b) const
    {
        return a->LastActivity() > b->LastActivity();
    }
};
} // namespace oc
