#pragma once

// Random values for the property tests of the imports and exports: a seeded generator (the
// seed from LUMICADE_TEST_SEED when set, so that a failure can be run again; the tests print
// it), values of every data type across the whole range of the type, texts of the characters a
// column keeps.

#include "TagTypes.h"
#include "ValueTypes.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace generated {

// The seed of a property test: LUMICADE_TEST_SEED when set, else `fixed`.
inline uint64_t Seed(uint64_t fixed) {
    if (const char* given = std::getenv("LUMICADE_TEST_SEED"); given && *given)
        return std::strtoull(given, nullptr, 10);
    return fixed;
}

class Values {
public:
    explicit Values(uint64_t seed) : m_rng(seed) {}

    std::mt19937_64& Rng() { return m_rng; }
    long long Between(long long least, long long most) {
        return std::uniform_int_distribution<long long>(least, most)(m_rng);
    }
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <typename T> const T& OneOf(const std::vector<T>& choices) {
        return choices[size_t(Between(0, static_cast<long long>(choices.size()) - 1))];
    }

    // A float a tag may hold (from -1e10 to 1e10): whole numbers, fractions of every size down
    // to the smallest subnormal, values a six-decimal text does not keep, and the bounds.
    float Float() {
        switch (Between(0, 6)) {
        case 0:
            return float(Between(-1000000, 1000000));
        case 1:
            return float(Between(-99999, 99999)) / 100.0f;
        case 2: { // any bit pattern of a finite float within the range
            for (;;) {
                const float f = std::bit_cast<float>(uint32_t(Between(0, 0xFFFFFFFFLL)));
                if (std::isfinite(f) && f >= -1e10f && f <= 1e10f)
                    return f;
            }
        }
        case 3:
            return std::bit_cast<float>(uint32_t(Between(1, 0x00FFFFFF))) *
                   (Chance(50) ? 1.0f : -1.0f); // subnormal and the smallest normal
        case 4:
            return float(Between(1, 9)) * std::pow(10.0f, float(Between(-9, -5)));
        case 5:
            return Chance(50) ? 1e10f : -1e10f;
        default:
            return float(std::uniform_real_distribution<double>(-1e4, 1e4)(m_rng));
        }
    }

    // The value image of a random value of `dataType` (DISCRETE to FLOATING_PT_32), over the
    // type's whole range, its bounds among the values drawn often.
    void Image(uint32_t dataType, uint8_t image[4]) {
        const ValueTypeUtilities type(dataType);
        uint32_t value = 0;
        if (dataType == FLOATING_PT_32) {
            value = std::bit_cast<uint32_t>(Float());
        } else {
            const long long least = std::stoll(type.GetMinValueText());
            const long long most = std::stoll(type.GetMaxValueText());
            const long long n = Chance(20) ? (Chance(50) ? least : most) : Between(least, most);
            type.ParseValue(std::to_string(n), &value);
        }
        type.ValueToImage(value, image);
    }

    // A text of `least` to `most` characters drawn from `alphabet`, with no blank at its ends
    // (an imported cell is trimmed, as the editor trims it).
    std::string Text(size_t least, size_t most, const std::string& alphabet) {
        const size_t length =
            size_t(Between(static_cast<long long>(least), static_cast<long long>(most)));
        std::string text;
        for (size_t k = 0; k < length; ++k)
            text.push_back(
                alphabet[size_t(Between(0, static_cast<long long>(alphabet.size()) - 1))]);
        while (!text.empty() && text.front() == ' ')
            text.front() = 'A';
        while (!text.empty() && text.back() == ' ')
            text.back() = 'Z';
        return text;
    }

private:
    std::mt19937_64 m_rng;
};

// Characters for texts: printable ASCII but those given, with inner blanks, and
// Windows-1252 letters beyond ASCII (up to 0xFE: 0xFF is a line text's line end).
inline std::string Alphabet(const std::string& without = {}, bool high = true) {
    std::string alphabet;
    for (int c = 0x20; c < 0x7F; ++c)
        if (without.find(char(c)) == std::string::npos)
            alphabet.push_back(char(c));
    if (high)
        for (int c = 0xC0; c <= 0xFE; ++c)
            alphabet.push_back(char(c));
    return alphabet;
}

} // namespace generated
