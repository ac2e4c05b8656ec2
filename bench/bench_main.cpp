// The benchmark program's entry: Google Benchmark's own, once the C library's
// allocator is told to keep what is freed.
//
// Otherwise the heap's top is trimmed, and large blocks (a long connection
// list, the key tables and search tree of a curve of a million keys) get
// mappings of their own, unmapped when freed: the next run faults the same
// memory in again as fresh pages. On a virtual machine those faults can cost
// more than the library's work on the pages, and whether a run pays for them
// depends on thresholds the allocator moves as it sees blocks freed and on
// which case ran before (a small case run after a large one finds the heap
// grown already). Set once here, before any case, every case and both of its
// sizes are timed on memory the process already has. A raised trim threshold
// alone would leave large blocks mapped: setting it stops the allocator from
// raising its mapping threshold. The import cases each run in a process of
// their own, which keeps the allocator's defaults.
#include <benchmark/benchmark.h>
#include <malloc.h>

int main(int argc, char** argv)
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
