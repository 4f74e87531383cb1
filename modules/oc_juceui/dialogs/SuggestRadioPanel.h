#pragma once

#include <oc_juceui/dialogs/WebFormPanel.h>

namespace oc
{
class CoreView;

/** Proposes a radio station for the station directory (name, home page, stream address) with the user's
    name and e-mail address. [[ message_thread ]] */
class SuggestRadioPanel : public WebFormPanel
{
public:
    /** The core view is not needed to send: the web API reads its address from the settings. */
    explicit SuggestRadioPanel(CoreView* coreView = nullptr);
};
} // namespace oc
