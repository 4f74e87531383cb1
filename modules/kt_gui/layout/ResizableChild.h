#pragma once

namespace kt
{
/** A component's size limits, gathered by the layouts before the user resizes the top-level window. */
class ResizableChild
{
public:
    virtual ~ResizableChild() = default;

    /** Called before a resize starts: the child brings its limits up to date. */
    virtual void resizeStart() {}

    int getMinimumWidth() const { return minimumWidth; }
    int getMaximumWidth() const { return maximumWidth; }
    int getMinimumHeight() const { return minimumHeight; }
    int getMaximumHeight() const { return maximumHeight; }
    void setMinimumWidth(int w) { minimumWidth = w; }
    void setMaximumWidth(int w) { maximumWidth = w; }
    void setMinimumHeight(int h) { minimumHeight = h; }
    void setMaximumHeight(int h) { maximumHeight = h; }

private:
    int minimumWidth = 0, maximumWidth = 0x3fffffff, minimumHeight = 0, maximumHeight = 0x3fffffff;
};
} // namespace kt
