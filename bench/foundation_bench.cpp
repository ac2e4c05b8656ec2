// Foundation costs that must grow linearly with the work: string appends.
#include "fbxfilesdk/foundation/kstring.h"

#include <benchmark/benchmark.h>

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

} // namespace
