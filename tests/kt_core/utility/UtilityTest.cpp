/*
 * Checks three unrelated utilities: hash functions against fixed values, a callable wrapper's
 * copying and emptiness, and floating-point flags that may be unset. The hash check folds the
 * digests for many key lengths into one number, so a fault at a single length shows up as a
 * mismatch. The tests share no state.
 */
#include <kt_core/utility/FPUFlags.h>
#include <kt_core/utility/Function.h>
#include <kt_core/utility/MurmurHash3.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using HashFn = void (*)(const void*, int, std::uint32_t, void*);

/** The published self-check of the reference implementation: hash keys {}, {0}, {0,1}, ... {0..254} with
    seeds 256 down to 1, then hash the concatenated results with seed 0. */
std::uint32_t verificationValue(HashFn hash, int hashBytes)
{
    std::vector<std::uint8_t> key(256), hashes(static_cast<size_t>(hashBytes) * 256),
        result(static_cast<size_t>(hashBytes));
    for (int i = 0; i < 256; ++i)
    {
        key[size_t(i)] = std::uint8_t(i);
        // i is both the key length and the output slot: at i = 3 the bytes {0, 1, 2} are hashed
        // with seed 253, and a 4-byte digest lands at offset 12.
        hash(key.data(), i, std::uint32_t(256 - i), &hashes[size_t(i * hashBytes)]);
    }
    hash(hashes.data(), hashBytes * 256, 0, result.data());
    // Reads the first four digest bytes as little-endian, so 16-byte digests also reduce to 32
    // bits.
    return std::uint32_t(result[0]) | std::uint32_t(result[1]) << 8 | std::uint32_t(result[2]) << 16 |
           std::uint32_t(result[3]) << 24;
}

TEST(MurmurHash3, MatchesTheReferenceVerificationValues)
{
    EXPECT_EQ(verificationValue(&kt::Murmur::MurmurHash3_x86_32, 4), 0xB0F57EE3u);
    EXPECT_EQ(verificationValue(&kt::Murmur::MurmurHash3_x86_128, 16), 0xB3ECE62Au);
    EXPECT_EQ(verificationValue(&kt::Murmur::MurmurHash3_x64_128, 16), 0x6384BA69u);
}

TEST(MurmurHash3, KnownValues)
{
    // Starts non-zero so that the expected 0 proves the output was written.
    std::uint32_t h = 1;
    kt::Murmur::MurmurHash3_x86_32("", 0, 0, &h);
    EXPECT_EQ(h, 0u);
    kt::Murmur::MurmurHash3_x86_32("", 0, 1, &h);
    EXPECT_EQ(h, 0x514E28B7u);
    const char* fox = "The quick brown fox jumps over the lazy dog";
    kt::Murmur::MurmurHash3_x86_32(fox, int(std::strlen(fox)), 0, &h);
    EXPECT_EQ(h, 0x2E4FF723u);
}

TEST(Function, HoldsCallablesByValueAndAnEmptyOneDoesNothing)
{
    kt::Function<void()> empty;
    empty();

    auto counter = std::make_shared<int>(0);
    kt::Function<void()> f([counter] { ++*counter; });
    kt::Function<void()> copy(f);
    f();
    copy();
    EXPECT_EQ(*counter, 2);
    // The three owners are counter itself and the captures held in f and copy; assigning empty
    // then releases one.
    EXPECT_EQ(counter.use_count(), 3);
    copy = empty;
    EXPECT_EQ(counter.use_count(), 2);

    kt::Function<int(int, int)> add([](int a, int b) { return a + b; });
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(kt::Function<int(int)>()(7), 0);
}

TEST(FPUFlags, CurrentSetIsEmptyAndUnsetFlagsClearFromOthers)
{
    auto current = kt::FPUFlags::getCurrent();
    EXPECT_FALSE(current.maskNaNs.is_set());
    EXPECT_FALSE(current.rounding.is_set());

    kt::FPUFlags mine, other;
    mine.maskNaNs.setValue(true);
    mine.rounding.setValue(kt::FPUFlags::roundNear);
    // Differs from mine's roundNear, so the last check shows that other decides which flags
    // survive, not what they hold.
    other.rounding.setValue(kt::FPUFlags::roundUp);
    mine.clearUnsetFlagsFrom(other);
    EXPECT_FALSE(mine.maskNaNs.is_set());
    EXPECT_TRUE(mine.rounding.is_set());
    EXPECT_EQ(mine.rounding.value(), kt::FPUFlags::roundNear);
}

} // namespace
