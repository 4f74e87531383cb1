#pragma once

#include <oc_juceui/dialogs/WebFormPanel.h>

namespace oc
{
class CoreView;

/** Sends the user's feedback with name and e-mail address to the maker. [[ message_thread ]] */
class GiveFeedbackPanel : public WebFormPanel
{
public:
    /** The core view is not needed to send: the web API reads its address from the settings. */
    explicit GiveFeedbackPanel(CoreView* coreView = nullptr);
};
} // namespace oc
