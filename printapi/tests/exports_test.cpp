// The shared library as a calling program sees it: every name of the print interface found at
// run time, and each VRN7 alias answering as its ZD function does.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "job_file_builder.h"
#include "print_job_fixture.h"
#include "vrn7api.h"

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;
using testing::FakeViewer;
using testing::fileNames;
using testing::OpenRoot;
using testing::readFileBytes;

// Loads the shared library with dlopen and reaches its functions by name, as a program not linked
// against it would. One test looks up every name listed in the interface file; the others call a
// function and its alias with the same arguments and compare the return values or the files they
// leave. The fixture opens the handle before each test and closes it afterwards, so pointers from
// find are good only within that test.
class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves undefined functions at once, so a library with an unresolved one fails
    // here and not in the middle of a call. RTLD_LOCAL keeps its names out of the global scope, so
    // they are reached through the handle.
    handle_ = ::dlopen(VRN7API_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << ::dlerror();
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp failed, and then there is no handle to close.
    if (handle_) ::dlclose(handle_);
  }
  // Null when the name is not found. Nothing checks that F fits the function, so callers take F
  // from the declaration with decltype; calling through a wrong type would be undefined.
  template <typename F>
  F* find(const char* name) {
    return reinterpret_cast<F*>(::dlsym(handle_, name));
  }
  void* handle_ = nullptr;
};

TEST_F(Library, EveryNameOfTheInterfaceIsFound) {
  std::ifstream in(VRN7API_INTERFACE);
  ASSERT_TRUE(in) << VRN7API_INTERFACE;
  std::string line;
  int names = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    // Names are separated by white space, with no limit to a line, and counted as they are looked
    // up.
    for (std::string name; words >> name; ++names) EXPECT_NE(::dlsym(handle_, name.c_str()), nullptr) << name;
  }
  // Guards against an empty or shortened list, which would let the loop pass with little or
  // nothing checked.
  EXPECT_GE(names, 54);
  // Both present or both absent passes; one without the other fails.
  EXPECT_EQ(::dlsym(handle_, "VRN7SeparateData") != nullptr, ::dlsym(handle_, "ZDSplitData") != nullptr)
      << "the split's alias comes with the split";
}

// Calls a function and its alias with the same arguments.
#define SAME_RESULT(fn, ...)                                                                            \
  do {                                                                                                  \
    auto* zd = find<decltype(ZD##fn)>("ZD" #fn);                                                        \
    auto* alias = find<decltype(ZD##fn)>("VRN7" #fn);                                                   \
    ASSERT_NE(zd, nullptr);                                                                             \
    ASSERT_NE(alias, nullptr);                                                                          \
    EXPECT_EQ(zd(__VA_ARGS__), alias(__VA_ARGS__)) << #fn;                                              \
    EXPECT_NE(reinterpret_cast<void*>(zd), reinterpret_cast<void*>(alias)) << #fn " is a symbol alias"; \
  } while (0)

// SAME_RESULT looks both names up, evaluates the arguments once for each call and compares only
// the return values. It also requires two different addresses, so an alias has to be a function of
// its own.
TEST_F(Library, AliasesAnswerAsTheirFunctions) {
  OpenRoot root;
  // No print server answers here: the queue functions fail the same way under both names.
  ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);
  _VRN7_OPTION bad{};
  bad.inkVolume = 200;
  // One pixel of four bytes, enough for the 1 x 1 image sizes below.
  unsigned char px[4] = {};
  const char* missing = "/nonexistent/x.svq7";
  SAME_RESULT(CheckStatus);
  SAME_RESULT(CheckOption, 0, bad);
  SAME_RESULT(GetCustom);
  // Without captures, the lambda converts to a plain function pointer.
  SAME_RESULT(EnumPrinters, [](const char*) -> unsigned char { return 0; });
  SAME_RESULT(OpenPrinter, nullptr, "q", bad);
  SAME_RESULT(OpenPrinterFile, nullptr, nullptr, bad);
  SAME_RESULT(ClosePrinter, nullptr);
  SAME_RESULT(ProcessImage, nullptr, _VRN7_IMAGE_SIZE{1, 1}, px, 0);
  SAME_RESULT(ProcessImage_RGBA, nullptr, _VRN7_IMAGE_SIZE{1, 1}, px, 0, 0);
  SAME_RESULT(PrintFile, "q", _VRN7_POINT{0, 0}, _VRN7_POINT{1, 1}, "/nonexistent/a.jpg", 0, bad);
  SAME_RESULT(PrintData, "VRN7_FileOutput", missing, "t");
  SAME_RESULT(PrintData_AJD, "VRN7_FileOutput", missing, 1);
  SAME_RESULT(PrintData, "NoQueue", missing, "t");
  SAME_RESULT(GetStatus, "NoQueue", nullptr, nullptr, nullptr);
  SAME_RESULT(GetNumber, "NoQueue", nullptr, nullptr, nullptr);
  SAME_RESULT(GetLog, "NoQueue", nullptr);
  SAME_RESULT(PickLog, missing, nullptr, nullptr, nullptr, 0, 0);
  SAME_RESULT(ControlPrinter, "NoQueue", 0, 0, 0);
  SAME_RESULT(PrintTime, missing, "");
  SAME_RESULT(ExtractData, missing, nullptr, nullptr, 0);
  SAME_RESULT(StackData, missing, missing, 0, "/nonexistent/o");
  SAME_RESULT(StackData_PXF, missing, missing, 0, 1, "/nonexistent/o");
  SAME_RESULT(MergeData, missing, missing, "/nonexistent/o");
  SAME_RESULT(ModifyDivide2, missing, "/nonexistent/o", 1, 2);
  SAME_RESULT(PolyEData, missing, "/nonexistent/o", 9);
  SAME_RESULT(ReversalData, missing, "/nonexistent/o", 1);
  ::unsetenv("CUPS_SERVER");
}

TEST_F(Library, TheSplitsAliasMakesTheSameFiles) {
  OpenRoot root;
  fs::path job = root.root() / "wc.svq7";
  vrn7::test::writeBytes(job, vrn7::test::buildJobFile(vrn7::test::whiteColourJob(1)));
  std::vector<std::vector<unsigned char>> outputs;
  for (const char* fn : {"ZDSplitData", "VRN7SeparateData"}) {
    fs::path w = root.root() / (std::string(fn) + "_w"), c = root.root() / (std::string(fn) + "_c");
    // Each round writes under names of its own, so the second cannot overwrite or inherit the
    // first's files. The assertion stops the test before files of a failed call are read.
    ASSERT_EQ(find<decltype(ZDSplitData)>(fn)(job.c_str(), w.c_str(), c.c_str()), 0) << fn;
    outputs.push_back(readFileBytes(w));
    outputs.push_back(readFileBytes(c));
  }
  // Two empty results would compare equal, so the first is checked for content. Entries 0 and 1
  // are the function's files, 2 and 3 the alias's.
  EXPECT_FALSE(outputs[0].empty());
  EXPECT_EQ(outputs[0], outputs[2]);
  EXPECT_EQ(outputs[1], outputs[3]);
}

TEST_F(Library, AnAliasMakesTheSameFiles) {
  OpenRoot root;
  FakeViewer viewer;
  fs::path job = root.root() / "a.svq7";
  std::vector<std::uint8_t> bytes(4096, 0);
  const std::uint8_t name[] = {0x1b, 0, 0,    0,    '$', 0,    0, 0, 0, 0, 0,   0, 0, 0,
                               0,    0, 0x23, 0x23, 0,   0x22, 0, 0, 0, 1, 'n', 0, 0, 0};
  std::copy(std::begin(name), std::end(name), bytes.begin());
  // The temporary stream closes at the end of this statement, so all 4096 bytes are written out
  // before the library opens the file.
  std::ofstream(job, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 4096);
  std::vector<std::vector<unsigned char>> copies;
  for (const char* fn : {"ZDPrintData_AJD", "VRN7PrintData_AJD"}) {
    // With the folder removed, the one file found afterwards must come from this call, which also
    // has to make the folder again.
    fs::remove_all(root.cacheFolder());
    ASSERT_EQ(find<decltype(ZDPrintData_AJD)>(fn)("VRN7_FileOutput", job.c_str(), 2), 0) << fn;
    auto files = fileNames(root.cacheFolder());
    ASSERT_EQ(files.size(), 1u) << fn;
    // Taken from the listing, not by a fixed name, so the two calls may name their files
    // differently.
    copies.push_back(readFileBytes(root.cacheFolder() / files[0]));
  }
  EXPECT_EQ(copies[0], copies[1]);
  // Equal copies could also mean that neither call changed the data; a difference from the input
  // rules that out.
  EXPECT_NE(copies[0], std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

}  // namespace
}  // namespace vrn7::printapi
