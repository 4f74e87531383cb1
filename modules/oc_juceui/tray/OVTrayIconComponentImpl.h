#pragma once

#include <oc_juceui/miniplayer/MiniPlayerLookAndFeel.h>
#include <oc_juceui/miniplayer/MiniPlayerPanel.h>
#include <oc_juceui/native/XEmbedTrayIcon.h>
#include <oc_juceui/tray/OVTrayIconComponent.h>
#include <oc_juceui/tray/PopupController.h>

namespace oc
{
/** The tray icon with its popup: the mini player and the popup controller are made at the first left
    click and live until the icon goes. [[ message_thread ]] */
class OVTrayIconComponentImpl : public OVTrayIconComponent
{
public:
    OVTrayIconComponentImpl(juce::Component& mainWindow, CoreView& coreView);
    ~OVTrayIconComponentImpl() override;

    void closingPanel() override;
    void aboutToClose() override;
    bool isDocked() const override { return icon.isDocked(); }

    /** A click on the icon (X button 1 left, 3 right). */
    void iconClicked(int button, bool withControl);

    XEmbedTrayIcon& getIcon() { return icon; }
    /** Null until the first left click. */
    PopupController* getPopupController() { return popupController.get(); }
    MiniPlayerPanel* getMiniPlayer() { return miniPlayer.get(); }
    bool isShownOpen() const { return shownOpen; }

private:
    void togglePopup();
    void showMenu();
    void paintIcon(juce::Graphics&, juce::Rectangle<float>) const;

    juce::Component& mainWindow;
    CoreView& coreView;
    MiniPlayerLookAndFeel miniPlayerLook;
    std::unique_ptr<MiniPlayerPanel> miniPlayer;
    std::unique_ptr<PopupController> popupController;
    bool shownOpen = false, closed = false;
    XEmbedTrayIcon icon; // last: its callbacks use the members above
};
} // namespace oc
