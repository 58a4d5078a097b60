#include "cli/cli.h"

#include <gtest/gtest.h>
#include <sstream>

TEST(Cli, Smoke)
{
    std::istringstream in("1\t2\n3\t4\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"transpose", "-"}, in, out, err), 0);
    EXPECT_EQ(out.str(), "1.0000\t3.0000\n2.0000\t4.0000\n");
}
