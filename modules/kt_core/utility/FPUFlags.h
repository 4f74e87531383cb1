#pragma once

namespace kt
{

/** A set of floating-point control settings, each either set to a value or left alone. This platform's
    library never touches the floating-point unit: the current set is empty and setting one does nothing.
*/
class FPUFlags
{
public:
    template <class T>
    class Flag
    {
    public:
        bool is_set() const { return isSet; }
        T value() const { return flagValue; }
        void setValue(T v)
        {
            flagValue = v;
            isSet = true;
        }
        void clear() { isSet = false; }

    private:
        bool isSet = false;
        T flagValue{};
    };

    enum Rounding
    {
        roundChop,
        roundUp,
        roundDown,
        roundNear
    };

    enum Precision
    {
        bits24,
        bits53,
        bits64
    };

    Flag<bool> maskNaNs, maskDenormals, maskZeroDivides, maskOverflows, maskUnderflows, maskInexacts,
        denormalsAreZero;
    Flag<Rounding> rounding;
    Flag<Precision> precision;

    static FPUFlags getCurrent() { return {}; }
    static void setCurrent(const FPUFlags&) {}

    /** Unsets every member that is unset in other. */
    void clearUnsetFlagsFrom(const FPUFlags& other);
};

} // namespace kt
