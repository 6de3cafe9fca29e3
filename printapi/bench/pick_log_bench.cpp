// The log analyser over dumps of many finished prints (each print looks its job up), in bytes per
// second of the dump: the time should grow with the dump, not with its square.
#include <benchmark/benchmark.h>

#include "log_data.h"
#include "log_dump.h"
#include "pick_log.h"
#include "temp_root.h"

namespace {

void pickLog(benchmark::State& state) {
  using namespace vrn7::printapi;
  vrn7::test::TempRoot root;
  vrn7::test::LogDump dump;
  const auto prints = static_cast<uint32_t>(state.range(0));
  for (uint32_t i = 1; i <= prints; ++i) {
    vrn7::test::LogJob job;
    job.id1 = i;
    job.id2 = 7;
    job.inkColor = 10;
    job.inkWhite = 20;
    const uint32_t t = vrn7::test::kSampleLogDay + 60 * i;
    dump.jobStart(t, job).jobEnd(t + 1, "job " + std::to_string(i));
    dump.words(t + 2, kLogPrintStart, vrn7::test::kLogEventStatus, {i, 7});
    dump.words(t + 50, kLogPrintEnd, vrn7::test::kLogEventStatus, {0, 0, 25, 40});
  }
  const auto log = root.root() / "dump.log", csv = root.root() / "print.csv";
  dump.save(log);
  for (auto _ : state) benchmark::DoNotOptimize(ZDPickLog(log.c_str(), csv.c_str(), nullptr, nullptr, 0, 0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dump.bytes().size()));
  state.counters["dump_MB"] = static_cast<double>(dump.bytes().size()) / 1e6;
}
BENCHMARK(pickLog)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

}  // namespace
