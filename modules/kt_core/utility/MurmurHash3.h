#pragma once

#include <cstdint>

namespace kt::Murmur
{

/** The published MurmurHash3 functions; outputs 4, 16 and 16 bytes. [[ any_thread ]] */
void MurmurHash3_x86_32(const void* key, int len, std::uint32_t seed, void* out);
void MurmurHash3_x86_128(const void* key, int len, std::uint32_t seed, void* out);
void MurmurHash3_x64_128(const void* key, int len, std::uint32_t seed, void* out);

} // namespace kt::Murmur
