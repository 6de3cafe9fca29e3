// lp to completed through a private print server with the real filter: a 16 x 21 inch photograph-like
// PDF printed white and colour at 1200 dpi into a file device, once with the page on one thread
// (VRN7_THREADS=1: reading the raster and imaging in turn, every stage on one thread) and once with
// every core the filter may use. Each case starts its own server with the installed system (the
// install script into a staging root); the time runs from lp to the job's completed state, and the
// device's bytes must be a complete job-data stream. Not run by the tests: ./dev.sh bench.
#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cupsd.h"
#include "sample_pdf.h"
#include "stream_checker.h"
#include "temp_root.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The picture: smooth colour fields with grain in every pixel, 100 pixels per inch (the print
// system scales it to the page's 1200 dpi), as one Flate-compressed image on the whole page.
std::string photoPdf() {
  constexpr int kW = 1600, kH = 2100;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kW) * kH * 3);
  std::uint32_t h = 12345;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      for (int c = 0; c < 3; ++c) {
        h = h * 1103515245u + 12345u;
        const double field = 128 + 100 * std::sin(x / (70.0 + 17 * c) + y / 90.0 + c) * std::cos(x / 230.0 - c);
        const int v = static_cast<int>(field) + static_cast<int>((h >> 16) % 25) - 12;
        rgb[(static_cast<std::size_t>(y) * kW + x) * 3 + c] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<unsigned char> packed(packedSize);
  compress2(packed.data(), &packedSize, rgb.data(), static_cast<uLong>(rgb.size()), 6);
  packed.resize(packedSize);
  const std::string content = "q 1152 0 0 1512 0 0 cm /Im0 Do Q\n";
  return vrn7::testsupport::pdfOfObjects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1152 1512] /Resources << /XObject << /Im0 5 0 R >> >> "
      "/Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
      "<< /Type /XObject /Subtype /Image /Width " + std::to_string(kW) + " /Height " + std::to_string(kH) +
          " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " + std::to_string(packed.size()) +
          " >>\nstream\n" + std::string(packed.begin(), packed.end()) + "\nendstream",
  });
}

void BM_LpPhotoPage(benchmark::State& state) {
  using vrn7::testsupport::Cupsd;
  using vrn7::testsupport::runShell;
  const int threads = static_cast<int>(state.range(0));  // 0: every core
  if (!Cupsd::installed()) {
    state.SkipWithError("cupsd is not installed");
    return;
  }
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  ::chmod(root.root().c_str(), 0755);
  ::chmod(root.cacheFolder().c_str(), 0777);
  const fs::path pdf = root.root() / "photo.pdf";
  std::ofstream(pdf, std::ios::binary) << photoPdf();
  ::chmod(pdf.c_str(), 0644);
  vrn7::testsupport::CupsdConfig config;
  if (threads > 0) config.filterEnv.emplace_back("VRN7_THREADS", std::to_string(threads));
  std::string why;
  auto cupsd = Cupsd::start(config, &why);
  if (!cupsd) {
    state.SkipWithError(why.c_str());
    return;
  }
  const fs::path d = cupsd->dir();
  const fs::path device = cupsd->outputFile("VRN7");
  auto [rc, out] = runShell("'" + std::string(VRN7_INSTALL_SCRIPT) + "' --root '" + (d / "stage").string() +
                            "' --filter-dir '" + (d / "filter").string() + "' --ppd-dir '" + (d / "model").string() +
                            "' --server " + cupsd->server() + " --device 'file://" + device.string() +
                            "' --option PageSize=16x21 --option SvResolution=1200dpi --option SvInk=WhiteColor '" +
                            VRN7_BUILD_DIR + "'");
  if (rc != 0) {
    state.SkipWithError(("install: " + out).c_str());
    return;
  }
  for (auto _ : state) {
    fs::remove(device);
    const auto t0 = std::chrono::steady_clock::now();
    auto [lpRc, lpOut] = runShell("lp -h " + cupsd->server() + " -d VRN7 '" + pdf.string() + "'");
    std::smatch m;
    if (lpRc != 0 || !std::regex_search(lpOut, m, std::regex("request id is [^ ]+-([0-9]+)"))) {
      state.SkipWithError(("lp: " + lpOut).c_str());
      return;
    }
    const int end = Cupsd::waitJobEnd(std::stoi(m[1]), 600s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    std::ifstream in(device, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (end != IPP_JSTATE_COMPLETED || !vrn7::test::isValidStream(bytes)) {
      state.SkipWithError(("the job did not complete as a whole stream\n" + cupsd->errorLog()).c_str());
      return;
    }
    state.counters["stream_MB"] = static_cast<double>(bytes.size()) / 1e6;
  }
  state.SetLabel(threads == 1 ? "one thread (VRN7_THREADS=1)" : "every core");
}

}  // namespace

BENCHMARK(BM_LpPhotoPage)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
