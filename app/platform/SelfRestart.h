#pragma once

namespace orvane
{
/** Starts the program again in place of the process that has just shut down: same executable, same
    arguments, same process id (so a terminal or a supervisor that waits for it keeps waiting). */
class SelfRestart
{
public:
    /** Replaces the process image; returns only when that failed, after saying why on stderr. */
    static void exec(char* argv[]);

    SelfRestart() = delete;
};
} // namespace orvane
