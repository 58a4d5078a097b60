#include "app/longrun.h"

std::atomic<int> &BackgroundWork()
{
    static std::atomic<int> running{0};
    return running;
}
