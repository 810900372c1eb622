/*
 * Times SplitCommandLine on a short, typical parameter string and on a long line full of quotes;
 * only the long one reports bytes per second.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/services/command_line.h"

namespace {

void SplitMessagingParameters(benchmark::State& state) {
    const std::u16string line = u"-transport \"SMS\" -to \"+81 90-1234-5678\"";
    for (auto _ : state) benchmark::DoNotOptimize(SplitCommandLine(line));
}
BENCHMARK(SplitMessagingParameters);

// A long hostile line: quotes, runs of backslashes and blanks all through it.
void SplitLongQuotedLine(benchmark::State& state) {
    std::u16string line;
    // Each round adds 20 units that split into two arguments, so the finished line has 20000 units
    // and gives 2000 arguments.
    for (int i = 0; i < 1000; ++i) line += u"\"a b\\\\\\\" c\"\" d\" \\\\e\t";
    for (auto _ : state) benchmark::DoNotOptimize(SplitCommandLine(line));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size() * sizeof(char16_t)));
}
BENCHMARK(SplitLongQuotedLine);

}  // namespace
