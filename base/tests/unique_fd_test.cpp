// The descriptor and folder owners: closed exactly once, a checked close reports what close()
// said, and a released descriptor stays open for its next owner.
#include "unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace vrn7 {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesOnceAndSaysHow) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  UniqueFd reader(ends[0]);
  {
    UniqueFd writer(ends[1]);
    UniqueFd moved(std::move(writer));
    EXPECT_FALSE(writer);
    EXPECT_EQ(moved.get(), ends[1]);
  }
  EXPECT_FALSE(isOpen(ends[1])) << "the moved-to owner closes it";

  EXPECT_EQ(reader.close(), 0);
  EXPECT_EQ(reader.get(), -1);
  EXPECT_FALSE(isOpen(ends[0]));
  EXPECT_EQ(reader.close(), 0) << "nothing held, nothing to report";

  // A descriptor someone closed behind the owner's back: the checked close says so.
  ASSERT_EQ(::pipe(ends), 0);
  UniqueFd stale(ends[0]);
  ::close(ends[0]);
  errno = 0;
  EXPECT_EQ(stale.close(), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(stale);
  ::close(ends[1]);
}

TEST(UniqueFd, ReleasedDescriptorOutlivesTheOwner) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  int kept = -1;
  {
    UniqueFd owner(ends[0]);
    kept = owner.release();
  }
  EXPECT_TRUE(isOpen(kept));
  EXPECT_EQ(::close(kept), 0);
  ::close(ends[1]);
}

TEST(UniqueDir, ClosesTheListing) {
  int fd = -1;
  {
    UniqueDir d(::opendir("/"));
    ASSERT_TRUE(d);
    fd = ::dirfd(d.get());
    EXPECT_TRUE(isOpen(fd));
  }
  EXPECT_FALSE(isOpen(fd));
}

}  // namespace
}  // namespace vrn7
