#pragma once

#include <oc_juceui/controls/OVTextButton.h>
#include <oc_juceui/controls/OpaqueGroupComponent.h>
#include <oc_juceui/dialogs/SettingsPage.h>

namespace oc
{
/** The "Recording" settings page: the media folder (open it, or move it at the next start) and what
    happens to recorded tracks. "Move" asks first; on "Yes" it sets the move request and asks the
    program to restart, so that the new start asks for the new folder. [[ message_thread ]] */
class SettingsRecordingAndStoragePanel : public SettingsPage
{
public:
    SettingsRecordingAndStoragePanel();
    ~SettingsRecordingAndStoragePanel() override;

    /** Called after the user confirmed the move; the program's restart unless replaced. */
    std::function<void()> onQuitRequested;

private:
    void openStorageFolder();
    void confirmMove();

    class StorageSection;
    std::unique_ptr<StorageSection> storage;
};
} // namespace oc
