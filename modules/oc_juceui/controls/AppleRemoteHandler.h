#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace oc
{
/** A hardware remote control as the program sees it: a source of button presses. The infrared remote of the
    original platform has no device here; the Linux source never fires, and tests inject presses.
    [[ message_thread ]]
*/
class RemoteControlDevice
{
public:
    enum ButtonType
    {
        menuButton = 0,
        playButton,
        plusButton,
        minusButton,
        rightButton,
        leftButton,
        rightButton_Long,
        leftButton_Long,
        menuButton_Long,
        playButtonSleepMode,
        switched
    };

    virtual ~RemoteControlDevice() = default;

    /** Starts listening to the device; false when there is none. */
    virtual bool start(bool inExclusiveMode) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    /** Called on the message thread for each press and release. */
    virtual void buttonPressed(ButtonType, bool isDown) = 0;
};

/** The bridge from the remote control to the application: every press goes to the listeners. */
class AppleRemoteHandler : public RemoteControlDevice
{
public:
    class Listener
    {
    public:
        virtual void buttonPressed(ButtonType, bool isDown) = 0;

    protected:
        ~Listener() = default;
    };

    AppleRemoteHandler();
    ~AppleRemoteHandler() override;

    void addListener(Listener*);
    void removeListener(Listener*);

    bool start(bool inExclusiveMode) override;
    void stop() override;
    bool isActive() const override;
    void buttonPressed(ButtonType, bool isDown) override;

    /** The platform's source of presses; the handler is its receiver. */
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual bool start(RemoteControlDevice& receiver, bool inExclusiveMode) = 0;
        virtual void stop() = 0;
        virtual bool isActive() const = 0;
    };

    /** The handler with another source (tests inject presses through one). */
    explicit AppleRemoteHandler(std::unique_ptr<Source>);

    /** The source of this platform. */
    static std::unique_ptr<Source> createPlatformSource();

private:
    std::unique_ptr<Source> source;
    juce::ListenerList<Listener> listeners;
};
} // namespace oc
