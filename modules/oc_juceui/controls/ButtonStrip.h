#pragma once

#include <kt_gui/mouse/MouseEnterGroup.h>
#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/controls/LabelButton.h>

#include <vector>

namespace oc
{
/** A row of small items laid from the left with a fixed gap, each sized from the strip's height; every
    item hears when the mouse enters or leaves the strip as a whole. The strip does not own its items.
    [[ message_thread ]]
*/
class ButtonStrip : public juce::Component, public kt::MouseEnterGroup
{
public:
    class IButtonStripItemComponent
    {
    public:
        virtual ~IButtonStripItemComponent() = default;
        virtual void setOwner(ButtonStrip*) = 0;
        virtual void setNewBounds(int x, int y, int width, int height) = 0;
        /** The item's width for that strip height. */
        virtual bool getItemSize(int stripHeight, bool, int& size) = 0;
        virtual void onMouseIsOverGroupChanged(bool isOver) = 0;
    };

    explicit ButtonStrip(int gap);
    ~ButtonStrip() override;

    /** Adds an item; the component is the same object seen as a component. */
    void addItem(IButtonStripItemComponent* item, juce::Component* component);
    void clearAllItems();
    int getPreferedWidth(int height) const;

    void resized() override;
    void onMouseEnterGroup(const juce::MouseEvent&) override;
    void onMouseExitGroup(const juce::MouseEvent&) override;

private:
    void updateItemPositions();

    int gap;
    std::vector<IButtonStripItemComponent*> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ButtonStrip)
};

/** A text entry of a strip. */
class ButtonStripLabelButton : public LabelButton, public ButtonStrip::IButtonStripItemComponent
{
public:
    ButtonStripLabelButton(const juce::String& name, const juce::String& tooltip) : LabelButton(name, tooltip)
    {
    }
    void setOwner(ButtonStrip* s) override { owner = s; }
    void setNewBounds(int x, int y, int w, int h) override { setBounds(x, y, w, h); }
    bool getItemSize(int, bool, int& size) override;
    void onMouseIsOverGroupChanged(bool isOver) override;
    bool isMouseOverGroup() const { return overGroup; }

private:
    ButtonStrip* owner = nullptr;
    bool overGroup = false;
};

/** An icon button of a strip, square. */
class ButtonStripAnimatedButton : public AnimatedButton, public ButtonStrip::IButtonStripItemComponent
{
public:
    explicit ButtonStripAnimatedButton(const juce::String& name = {}) : AnimatedButton(name) {}
    void setOwner(ButtonStrip* s) override { owner = s; }
    void setNewBounds(int x, int y, int w, int h) override { setBounds(x, y, w, h); }
    bool getItemSize(int stripHeight, bool, int& size) override;
    void onMouseIsOverGroupChanged(bool isOver) override;
    bool isMouseOverGroup() const { return overGroup; }

private:
    ButtonStrip* owner = nullptr;
    bool overGroup = false;
};

/** A round (or rounded-square) window-control button whose glyph shows only while the mouse is over its
    strip. */
class ButtonStripTitlebarButton : public juce::Button, public ButtonStrip::IButtonStripItemComponent
{
public:
    enum Kind
    {
        closeKind = 0,
        minimiseKind = 1,
        maximiseKind = 2,
        switchWindowKind = 3,
        noGlyph = 4
    };

    ButtonStripTitlebarButton(const juce::String& name, int shape, int kind);

    void setFillColour(juce::Colour c) { fillColour = c; }
    void setOutlineColour(juce::Colour c) { outlineColour = c; }
    void setIsFillVisible(bool);
    bool isFillVisible() const { return fillVisible; }
    bool isMouseOverGroup() const { return overGroup; }

    void setOwner(ButtonStrip* s) override { owner = s; }
    void setNewBounds(int x, int y, int w, int h) override { setBounds(x, y, w, h); }
    bool getItemSize(int stripHeight, bool, int& size) override;
    void onMouseIsOverGroupChanged(bool isOver) override;

protected:
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    bool fillVisible = false, overGroup = false;
    int shape, kind;
    juce::Colour fillColour, outlineColour;
    ButtonStrip* owner = nullptr;
};

/** A thin vertical line fading out at both ends, or an empty spacer. */
class VerticalSeparator : public juce::Button, public ButtonStrip::IButtonStripItemComponent
{
public:
    explicit VerticalSeparator(bool drawLine);

    void setOwner(ButtonStrip*) override {}
    void setNewBounds(int x, int y, int w, int h) override { setBounds(x, y, w, h); }
    bool getItemSize(int stripHeight, bool, int& size) override;
    void onMouseIsOverGroupChanged(bool) override {}

protected:
    void paintButton(juce::Graphics&, bool, bool) override;

private:
    bool drawLine;
};
} // namespace oc
