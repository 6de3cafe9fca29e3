/*
 * Checks that a Result or Status holds either a value or an error, that code() is 0 on success,
 * and that asking for the absent side throws. Also covers move-only values and errors built from
 * errno.
 */
#include "result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "unique_fd.h"

namespace vrn7 {
namespace {

Result<int> half(int n) {
  // Both returns convert implicitly, one from Error and one from int.
  if (n % 2 != 0) return Error{-7, std::to_string(n) + " is odd"};
  return n / 2;
}

TEST(Result, ValueOrErrorWithItsCode) {
  const Result<int> even = half(8);
  ASSERT_TRUE(even);
  EXPECT_EQ(*even, 4);
  EXPECT_EQ(even.code(), 0);
  EXPECT_THROW((void)even.error(), std::bad_variant_access);

  const Result<int> odd = half(3);
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.code(), -7);
  EXPECT_EQ(odd.message(), "3 is odd");
  EXPECT_THROW((void)odd.value(), std::bad_variant_access);
}

// Owners (descriptors, streams) travel out of a step without a copy.
TEST(Result, MovesAnOwnerOut) {
  Result<std::unique_ptr<int>> made = std::make_unique<int>(5);
  ASSERT_TRUE(made);
  // The std::move selects the value() overload that gives an rvalue; the plain one gives an
  // lvalue, which a unique_ptr cannot be built from.
  std::unique_ptr<int> p = std::move(made).value();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, 5);

  Result<UniqueFd> none = Error{EBADF, "no descriptor"};
  EXPECT_EQ(none.code(), EBADF);
}

TEST(Status, SuccessHasCodeZeroAndNoError) {
  const Status good;
  EXPECT_TRUE(good);
  EXPECT_EQ(good.code(), 0);
  // Status keeps an optional, not a variant, so it throws this exception itself to match the other
  // Results.
  EXPECT_THROW((void)good.error(), std::bad_variant_access);

  const Status bad = Error{-998, "band file not taken"};
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.code(), -998);
  EXPECT_EQ(bad.message(), "band file not taken");
}

// errno stays the code: a caller can still tell a missing file from a refused one.
TEST(Error, FromErrnoKeepsTheSystemsCodeAndText) {
  const Error e = Error::fromErrno(ENOENT, "cannot write /x/y");
  EXPECT_EQ(e.code, ENOENT);
  EXPECT_EQ(e.message, std::string("cannot write /x/y: ") + std::strerror(ENOENT));
}

}  // namespace
}  // namespace vrn7
