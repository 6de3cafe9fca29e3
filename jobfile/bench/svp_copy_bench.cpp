// Record-by-record copy of a whole 600-dpi page job file made by the pipeline (16 x 18 inch
// platen, colour), the read-only walk and the stacking tool, in bytes per second of the job files;
// beside them the kernel's own copy of the file (what cp does), the figure the tools are held to.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "../tests/pipeline_job_file.h"
#include "job_file_builder.h"
#include "stack_svp.h"
#include "svp_cmd.h"
#include "unique_fd.h"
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
    ::unlink(job.out.c_str());  // each run a new file, as the tools' outputs are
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

// The same job stacked on itself: every record read once and written, the few header and footer
// records changed.
void BM_StackJobs(benchmark::State& state) {
  Job& job = SharedJob();
  for (auto _ : state) {
    vrn7::jobfile::CStackSvp tool;
    const int r = tool.Open(job.in.c_str(), job.in.c_str(), job.out.c_str());
    if ((r < 0 ? r : tool.Process(0)) < 0) state.SkipWithError("stack failed");
    tool.Close();
    ::unlink(job.out.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * job.size));
}
BENCHMARK(BM_StackJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

// cp of the job file: copy_file_range into a new file, no byte through user space.
void BM_KernelCopy(benchmark::State& state) {
  Job& job = SharedJob();
  for (auto _ : state) {
    const vrn7::UniqueFd in(::open(job.in.c_str(), O_RDONLY | O_CLOEXEC));
    const vrn7::UniqueFd out(::open(job.out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    std::size_t left = job.size;
    while (in && out && left > 0) {
      const ssize_t n = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, left, 0);
      if (n <= 0) break;
      left -= static_cast<std::size_t>(n);
    }
    if (left != 0) state.SkipWithError("copy failed");
    ::unlink(job.out.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * job.size));
}
BENCHMARK(BM_KernelCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
