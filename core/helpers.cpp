/*
 * Run once at start: seeds random values, then shows four decimals.
 */
#include "helpers.h"

#include "numbers.h"

void InitializeHelpers()
{
    InitializeRandom();
    DecimalNumberCount = 4;
}
