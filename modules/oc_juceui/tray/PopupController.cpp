/*
 * Keeps the popup open or closed, works out where it goes, and closes it when the program loses
 * the focus. Requests enter through setHasActivePopup; openPopup starts a timer that polls the
 * focus, and both Escape and the timer end in closePopup. The focus fields describe the current
 * opening, while closedByItselfAt outlives it until the next one.
 */
#include <oc_juceui/tray/PopupController.h>

namespace oc
{
PopupController::PopupController(juce::Component& content, std::function<void()> onClosing)
    : popup(content), closing(std::move(onClosing))
{
    popup.onEscape = [this] { closePopup(true); };
}

PopupController::~PopupController()
{
    // The window is hidden directly instead of through closePopup, so the closing callback is not
    // run during destruction.
    stopTimer();
    popup.hide();
}

void PopupController::setHasActivePopup(bool shouldBeActive, juce::Rectangle<int> statusBarRect)
{
    // A repeated request to open is dropped along with its rectangle: an open popup is not moved.
    if (shouldBeActive == active)
        return;
    if (shouldBeActive)
        openPopup(statusBarRect);
    else
        closePopup(false);
}

bool PopupController::closedByItselfWithin(int milliseconds) const
{
    // Zero means it has not closed by itself since the last opening. The unsigned subtraction
    // survives the counter's wrap: closed at 4294967200 and asked at 100 gives 196 ms.
    return closedByItselfAt != 0 &&
           juce::Time::getMillisecondCounter() - closedByItselfAt < (juce::uint32) milliseconds;
}

juce::Rectangle<int> PopupController::workAreaAround(juce::Rectangle<int> statusBarRect)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // Without icon bounds, or when no display matches them, the primary display is used; the fixed
    // size serves only when there is no display at all.
    const auto* display = statusBarRect.isEmpty() ? nullptr : displays.getDisplayForRect(statusBarRect);
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int>(0, 0, 1280, 1024);
}

juce::Rectangle<int> PopupController::popupBounds(juce::Rectangle<int> icon, juce::Rectangle<int> work,
                                                  int width, int height)
{
    if (icon.isEmpty())
        return work.withSizeKeepingCentre(width, height).constrainedWithin(work);
    // Room on each side, measured from the icon's edge but never from outside the work area. With
    // a work area of 1920 by 1040 and a 24 by 24 icon at (1000, 1045) in a bottom panel, below is
    // -29 and above is 1040, so a 320 by 480 popup lands at (852, 560).
    const int below = work.getBottom() - juce::jmax(icon.getBottom(), work.getY());
    const int above = juce::jmin(icon.getY(), work.getBottom()) - work.getY();
    const int right = work.getRight() - juce::jmax(icon.getRight(), work.getX());
    const int left = juce::jmin(icon.getX(), work.getRight()) - work.getX();

    auto vertical = [&]
    {
        const int x = icon.getCentreX() - width / 2;
        const int y = below >= height || below >= above ? juce::jmax(icon.getBottom(), work.getY())
                                                        : juce::jmin(icon.getY(), work.getBottom()) - height;
        return juce::Rectangle<int>(x, y, width, height);
    };
    auto horizontal = [&]
    {
        const int y = icon.getCentreY() - height / 2;
        const int x = right >= width || right >= left ? juce::jmax(icon.getRight(), work.getX())
                                                      : juce::jmin(icon.getX(), work.getRight()) - width;
        return juce::Rectangle<int>(x, y, width, height);
    };
    // An icon in a panel at the left or right edge gets the popup at its side, any other above or below.
    const bool besideFirst = icon.getX() >= work.getRight() || icon.getRight() <= work.getX();
    const bool verticalFits = below >= height || above >= height;
    const bool horizontalFits = right >= width || left >= width;
    // When neither direction fits, an icon beside the work area still gets the horizontal place
    // and any other the vertical one; the final constraint then pushes the popup inside, over the
    // icon if need be.
    const bool useHorizontal = besideFirst ? horizontalFits || !verticalFits : !verticalFits && horizontalFits;
    return (useHorizontal ? horizontal() : vertical()).constrainedWithin(work);
}

void PopupController::openPopup(juce::Rectangle<int> statusBarRect)
{
    active = true;
    closedByItselfAt = 0;
    popup.showAt(popupBounds(statusBarRect, workAreaAround(statusBarRect)));
    // The window system may grant the focus only later; this then starts false and a later timer
    // check sets it.
    hadFocus = programHasFocus();
    focusLostAt = 0;
    startTimer(focusCheckMilliseconds);
}

void PopupController::closePopup(bool byItself)
{
    if (!active)
        return;
    // The state is settled before the window hides and the callback runs, so the callback sees no
    // active popup and a nested close returns at once.
    active = false;
    hadFocus = false;
    stopTimer();
    // At least 1, because 0 is reserved for not having closed by itself.
    if (byItself)
        closedByItselfAt = juce::jmax((juce::uint32) 1, juce::Time::getMillisecondCounter());
    popup.hide();
    if (closing)
        closing();
}

bool PopupController::programHasFocus()
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer(i); peer != nullptr && peer->isFocused())
            return true;
    return false;
}

void PopupController::timerCallback()
{
    if (!active)
    {
        stopTimer();
        return;
    }
    if (programHasFocus())
    {
        hadFocus = true;
        focusLostAt = 0;
        return;
    }
    // Only a focus the program has had can be lost. Opening a dialog moves it between our windows for a
    // moment: only a loss that holds counts.
    if (!hadFocus)
        return;
    // The loss is timed from the first check that finds no focus, and regaining it resets the
    // clock. The clock keeps running under a modal component, so the popup can close at the first
    // check after that one goes, unless the focus has returned.
    const auto now = juce::jmax((juce::uint32) 1, juce::Time::getMillisecondCounter());
    if (focusLostAt == 0)
        focusLostAt = now;
    if (now - focusLostAt < (juce::uint32) ForegroundDebouncer::settleMilliseconds)
        return;
    // A dialog of the mini player keeps the popup open; the loss counts once the dialog is gone.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;
    closePopup(true);
}
} // namespace oc
