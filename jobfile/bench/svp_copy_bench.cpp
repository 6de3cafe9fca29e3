// Record-by-record copy of a whole 600-dpi page job file made by the pipeline (16 x 18 inch
// platen, colour), and the read-only walk, in bytes per second of the job file.
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/pipeline_job_file.h"
#include "job_file_builder.h"
#include "svp_cmd.h"
#include "temp_root.h"

namespace {

struct Job {
  vrn7::test::TempRoot root;
  std::string in, out;
  std::size_t size = 0;
};

Job& SharedJob() {
  static std::unique_ptr<Job> job = [] {
    auto j = std::make_unique<Job>();
    j->root.writeDefaultData();
    vrn7::pagejob::JobSettings js;
    js.inkSet = 0;
    js.resolution = 0;
    const auto bytes = vrn7::jobfile::fixture::PipelineJobFile(js, 0);
    j->in = (j->root.root() / "page600.svq7").string();
    j->out = (j->root.root() / "copy.svq7").string();
    vrn7::test::writeBytes(j->in, bytes);
    j->size = bytes.size();
    return j;
  }();
  return *job;
}

void BM_CopyRecords(benchmark::State& state) {
  Job& job = SharedJob();
  vrn7::jobfile::CSvpCmd r, w;
  for (auto _ : state) {
    r.Open(job.in.c_str(), 0);
    w.Open(job.out.c_str(), 1);
    while (r.Read() > 0) w.Write(r);
    if (!w.Finish()) state.SkipWithError("write failed");
    w.Close();
    r.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * job.size));
  state.counters["file_MB"] = static_cast<double>(job.size) / 1e6;
}
// Wall time: the copy is bound by the output file as much as by the reader.
BENCHMARK(BM_CopyRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadRecords(benchmark::State& state) {
  Job& job = SharedJob();
  vrn7::jobfile::CSvpCmd r;
  for (auto _ : state) {
    r.Open(job.in.c_str(), 0);
    int records = 0;
    while (r.Read() > 0) ++records;
    benchmark::DoNotOptimize(records);
    r.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * job.size));
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

}  // namespace
