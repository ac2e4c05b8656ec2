// Damage sweeps for the file readers' tests: a file's bytes cut at points
// spread over its length, and changed one byte at a time at seeded random
// offsets. Each damaged copy goes to a check with words saying what was done.
#ifndef TESTS_FOUNDATION_SWEEPTESTING_H
#define TESTS_FOUNDATION_SWEEPTESTING_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace sweeptest {

const int kCuts = 64;
const int kChanges = 200;

// A seed of the file's name, so that every run changes the same bytes.
inline uint32_t SeedOf(const std::string& pName)
{
    uint32_t lHash = 2166136261u;
    for (const char lChar : pName)
    {
        lHash = (lHash ^ static_cast<unsigned char>(lChar)) * 16777619u;
    }
    return lHash;
}

// pCheck(bytes, what) for the file cut to kCuts lengths from empty upwards.
template <class Check>
void ForEachCut(const std::string& pBytes, Check pCheck)
{
    for (int i = 0; i < kCuts; ++i)
    {
        const size_t lLength = pBytes.size() * size_t(i) / kCuts;
        pCheck(pBytes.substr(0, lLength), "cut to " + std::to_string(lLength));
    }
}

// pCheck(bytes, what) for kChanges copies of the file, each with one byte
// changed; pBytes must not be empty.
template <class Check>
void ForEachChange(const std::string& pBytes, const std::string& pSeedName, Check pCheck)
{
    std::mt19937 lRandom(SeedOf(pSeedName));
    std::uniform_int_distribution<size_t> lOffset(0, pBytes.size() - 1);
    std::uniform_int_distribution<int> lValue(1, 255);
    for (int i = 0; i < kChanges; ++i)
    {
        std::string lChanged = pBytes;
        const size_t lAt = lOffset(lRandom);
        // Added, not set, so that the byte always changes.
        lChanged[lAt] = char(static_cast<unsigned char>(lChanged[lAt]) + lValue(lRandom));
        pCheck(lChanged, "with the byte at " + std::to_string(lAt) + " changed to " +
                             std::to_string(static_cast<unsigned char>(lChanged[lAt])));
    }
}

} // namespace sweeptest

#endif
