#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** Clears the modal components before the program quits. Dialogs and boxes are dismissed with result 0;
    a progress window is left alone, because its thread is still working (a copy or a move half done) and
    the window closes by itself when the thread ends. [[ message_thread ]] */
struct ModalDismissal
{
    /** A window that shows the progress of a running thread (it holds a progress bar). */
    static bool isProgressWindow(juce::Component&);
    /** Dismisses every modal component but the progress windows, from the one shown first to the topmost;
        answers how many modal components were there (dismissed or left). */
    static int dismissForQuit();

    ModalDismissal() = delete;
};
} // namespace oc
