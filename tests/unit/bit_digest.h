// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>

// FNV-1a over the bit patterns of floats, byte by byte from the lowest, the
// same on any host; tests/unit/pinned_bits.py computes it the same way.
class BitDigest {
public:
    void add(float value)
    {
        std::uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        for (int shift = 0; shift < 32; shift += 8) hash_ = (hash_ ^ ((word >> shift) & 0xff)) * 0x100000001b3u;
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325u;
};
