#pragma once

#include "generalhelpers.h"

// Helpers that depend on the number model. The general ones (texts,
// colours, random values) are in generalhelpers.h, a library of their own.

// Once at program start, before any window: seeds the random generator and
// sets the display globals.
void InitializeHelpers();
