// Scenario records are written with designated initializers and leave the other fields at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "basic_stream.h"

#include <gtest/gtest.h>

#include "error.h"
#include "fake_transport.h"
#include "job_container.h"

namespace ZdBidi {
namespace {

using testing::FakeScript;
using testing::FakeStream;

TEST(BasicStreamTest, DeliversWhatTheStreamGaveThenEndOfFile) {
  FakeScript s;
  s.chunks = {{1, 2, 3}};
  FakeStream stream(s);
  BasicInputStream in(&stream, 16);
  std::string got;
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) got.push_back(static_cast<char>(c));
  EXPECT_EQ(got, std::string("\x01\x02\x03", 3));
  EXPECT_EQ(s.receive_sizes, (std::vector<size_t>{16, 16}));
}

TEST(BasicStreamTest, RefillsNeverExceedTheBufferSize) {
  FakeScript s;
  s.chunks = {std::vector<uint8_t>(10, 7)};
  FakeStream stream(s);
  BasicInputStream in(&stream, 4);
  char out[10];
  in.read(out, 10);
  EXPECT_EQ(in.gcount(), 10);
  EXPECT_EQ(s.receive_sizes, (std::vector<size_t>{4, 4, 4}));
}

TEST(BasicStreamTest, TransportTimeOutReachesTheCallerNotEndOfData) {
  FakeScript s{.timeout_when_empty = true};
  s.chunks = {{0, 0}};
  FakeStream stream(s);
  BasicInputStream a(&stream, 8);
  a.get();
  a.get();
  EXPECT_THROW(a.get(), communications::TimeoutException);
  s.chunks = {{0, 0, 0x1B}};
  BasicInputStream b(&stream, 8);
  EXPECT_THROW(ParseVrn7Job(b), communications::TimeoutException);
}

}  // namespace
}  // namespace ZdBidi
