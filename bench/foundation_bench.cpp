// Foundation costs that must grow linearly with the work: string appends and
// searches of a sparse bit set.
#include "fbxfilesdk/foundation/ksparsebitset.h"
#include "fbxfilesdk/foundation/kstring.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Appending one character at a time: the string's capacity must grow
// geometrically, not by the length of each append.
void StringAppendChar(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        KString text;
        for (int i = 0; i < count; ++i)
        {
            text += 'x';
        }
        benchmark::DoNotOptimize(text.Buffer());
    }
}
BENCHMARK(StringAppendChar)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// A set of the given number of blocks, kept apart so that no two merge, whose
// bits have been set and cleared again: a search for a set bit passes over
// every word of every block. Built once per size; the largest reaches bit
// 400000 x 1024, well inside an int.
const KSparseBitSet& ClearedBlocks(int blocks)
{
    static std::map<int, KSparseBitSet> sets;
    auto found = sets.find(blocks);
    if (found != sets.end())
        return found->second;
    KSparseBitSet& set = sets[blocks];
    for (int i = 0; i < blocks; ++i)
    {
        const int bit = i * 32 * 32;
        set.SetBit(set.FindChunk(KBitRange{bit >> 5, 1}), bit);
        set.ClearBit(bit);
    }
    return set;
}

void SparseBitSetSearch(benchmark::State& state)
{
    const KSparseBitSet& set = ClearedBlocks(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        int index = -1;
        benchmark::DoNotOptimize(set.FindBit(index, -1, -1, KSparseBitSet::eSet));
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(SparseBitSetSearch)->Arg(40000)->Arg(400000)->Unit(benchmark::kMicrosecond);

} // namespace
