#pragma once

#include <functional>

namespace orvane
{
/** SIGTERM, SIGINT and SIGHUP end the program the way its Quit command does: the handler only writes a
    byte to a pipe, and the message loop reads it and runs the quit on the message thread.
    [[ message_thread ]] */
class QuitSignals
{
public:
    explicit QuitSignals(std::function<void(int signal)> onSignal);
    ~QuitSignals();

private:
    std::function<void(int)> onSignal;
};
} // namespace orvane
