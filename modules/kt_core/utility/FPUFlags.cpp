/*
 * Narrows one set of floating-point settings to those that another set also has: a flag set here
 * but unset in other is cleared, while a flag set in both keeps its own value.
 */
#include <kt_core/utility/FPUFlags.h>

namespace kt
{

void FPUFlags::clearUnsetFlagsFrom(const FPUFlags& other)
{
    auto clearIfUnset = [](auto& mine, const auto& theirs)
    {
        if (!theirs.is_set())
            mine.clear();
    };
    clearIfUnset(maskNaNs, other.maskNaNs);
    clearIfUnset(maskDenormals, other.maskDenormals);
    clearIfUnset(maskZeroDivides, other.maskZeroDivides);
    clearIfUnset(maskOverflows, other.maskOverflows);
    clearIfUnset(maskUnderflows, other.maskUnderflows);
    clearIfUnset(maskInexacts, other.maskInexacts);
    clearIfUnset(denormalsAreZero, other.denormalsAreZero);
    clearIfUnset(rounding, other.rounding);
    clearIfUnset(precision, other.precision);
}

} // namespace kt
