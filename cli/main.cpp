/*
 * Sets up the helpers, passes the arguments and standard streams to RunCli and returns its status.
 */
#include "cli/cli.h"

#include "core/helpers.h"

#include <iostream>

int main(int argc, char *argv[])
{
    InitializeHelpers();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = RunCli(args, std::cin, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
