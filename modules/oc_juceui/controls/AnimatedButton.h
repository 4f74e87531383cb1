#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace oc
{
/** An icon button that cross-fades between its state images (150 ms), and switches at once into and out of
    the pressed and disabled images. The images are copies the button owns.
    [[ message_thread ]]
*/
class AnimatedButton : public juce::Button, private juce::ChangeListener
{
public:
    explicit AnimatedButton(const juce::String& name = {});
    ~AnimatedButton() override;

    /** Copies the images given (null leaves a slot empty). */
    void setImages(const juce::Drawable* normal, const juce::Drawable* over = nullptr,
                   const juce::Drawable* down = nullptr, const juce::Drawable* disabled = nullptr,
                   const juce::Drawable* normalOn = nullptr, const juce::Drawable* overOn = nullptr,
                   const juce::Drawable* downOn = nullptr, const juce::Drawable* disabledOn = nullptr);
    void setEdgeIndent(int indent);
    void setTransitionLength(int milliseconds) { transitionLength = milliseconds; }

    /** The image the button shows in its present state (null without images). */
    juce::Drawable* getCurrentImage() const;
    juce::Drawable* getNormalImage() const;
    juce::Drawable* getOverImage() const;
    juce::Drawable* getDownImage() const;
    juce::Drawable* getDisabledImage() const;
    /** The image brought to the front last. */
    juce::Drawable* getShownImage() const { return shown; }

    void resized() override;
    void buttonStateChanged() override;
    void enablementChanged() override;

protected:
    void paintButton(juce::Graphics&, bool, bool) override {}

private:
    enum Slot
    {
        normal,
        over,
        down,
        disabled,
        normalOn,
        overOn,
        downOn,
        disabledOn,
        numSlots
    };

    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    juce::Drawable* slot(Slot s) const { return images[(size_t) s].get(); }
    static void hide(juce::Drawable*);

    std::array<std::unique_ptr<juce::Drawable>, numSlots> images;
    juce::Drawable* shown = nullptr;
    int edgeIndent = 3;
    int transitionLength = 150;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AnimatedButton)
};
} // namespace oc
