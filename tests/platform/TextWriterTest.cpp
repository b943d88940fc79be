// TextWriter keeps the reason of its first failure, so a caller can name it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "platform/IoFault.h"
#include "platform/TextFile.h"
#include "support/TestSupport.h"

namespace {

TEST(TextWriter, ErrorIsTheFirstFailuresErrno) {
  {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    plat::TextWriter out;
    out.Attach(fd);
    out.WriteLine("line");
    EXPECT_FALSE(out.Close());
    EXPECT_EQ(out.Error(), ENOSPC);
    // Attaching again starts clean.
    out.Attach(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    EXPECT_EQ(out.Error(), 0);
    out.WriteLine("line");
    const int nullFd = out.Fd();
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(out.Error(), 0);
    ::close(nullFd);
    ::close(fd);
  }
  {
    plat::TextWriter out;
    out.Attach(-1);
    out.Write("x");
    EXPECT_FALSE(out.Close());
    EXPECT_EQ(out.Error(), EBADF);
  }
  {
    // An injected write failure wins over the sync that follows it.
    testsupport::TempDir dir;
    plat::TextWriter out;
    ASSERT_TRUE(out.Create(dir / "a.txt"));
    plat::io::SetFaultHook([](plat::io::Op op, std::string_view) { return op == plat::io::Op::Write ? EIO : 0; });
    out.WriteLine("line");
    EXPECT_FALSE(out.Sync());
    plat::io::SetFaultHook({});
    EXPECT_FALSE(out.Close());
    EXPECT_EQ(out.Error(), EIO);
  }
}

}  // namespace
