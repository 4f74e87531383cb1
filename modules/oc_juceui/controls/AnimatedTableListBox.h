#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace oc
{
/** A table row that shows one of three state components (normal, over, down) and cross-fades between
    them; into and out of the pressed state it switches at once. Inside a table it holds JUCE's own table
    row, which paints the cells and selects on a click; the state components lie over it.
    [[ message_thread ]]
*/
class AnimatedTableListBoxRow : public juce::Component
{
public:
    AnimatedTableListBoxRow() = default;
    ~AnimatedTableListBoxRow() override;

    /** The row takes ownership; a replaced component is deleted. */
    void setImages(juce::Component* normal, juce::Component* over, juce::Component* down);
    void setTransitionLength(int milliseconds) { transitionLength = milliseconds; }
    juce::Component* getNormalImage() const { return normal.get(); }
    juce::Component* getOverImage() const { return over.get(); }
    juce::Component* getDownImage() const { return down.get(); }
    juce::Component* getCurrentImage() const { return shown; }

    /** The row and selection this component stands for. */
    void update(int row, bool isSelected);
    /** The same, inside that table: JUCE's table row is made or brought up to date for it. */
    void update(juce::TableListBox& table, int row, bool isSelected);
    /** JUCE's row of the table (null outside a table). */
    juce::Component* getTableRow() const { return tableRow.get(); }
    int getRow() const { return row; }
    bool isRowSelected() const { return selected; }

    void resized() override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    juce::Component* chooseImage() const;
    void stateChanged();
    void replace(std::unique_ptr<juce::Component>& slot, juce::Component* next);

    std::unique_ptr<juce::Component> tableRow;
    std::unique_ptr<juce::Component> normal, over, down;
    juce::Component* shown = nullptr;
    int transitionLength = 150;
    bool isOver = false, isDown = false, selected = false;
    int row = -1;
};

/** A table list box whose rows are animated rows. */
class AnimatedTableListBox : public juce::TableListBox
{
public:
    explicit AnimatedTableListBox(const juce::String& name = {}, juce::TableListBoxModel* model = nullptr);
    ~AnimatedTableListBox() override;

    /** The row's component, made on first use; the model's cells stay JUCE's. */
    juce::Component* refreshComponentForRow(int row, bool isSelected, juce::Component* existing) override;

private:
    void layOutCells();

    // JUCE lays out the cell components of its own rows only; ours hold theirs one level down.
    struct ColumnWatcher : juce::TableHeaderComponent::Listener
    {
        explicit ColumnWatcher(AnimatedTableListBox& t) : table(t) {}
        void tableColumnsChanged(juce::TableHeaderComponent*) override { table.layOutCells(); }
        void tableColumnsResized(juce::TableHeaderComponent*) override { table.layOutCells(); }
        void tableSortOrderChanged(juce::TableHeaderComponent*) override {}
        AnimatedTableListBox& table;
    };
    ColumnWatcher columnWatcher{*this};
};
} // namespace oc
