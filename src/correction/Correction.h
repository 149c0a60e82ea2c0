#pragma once
// The colour correction engine: arithmetic, tone tables, masks and pixel routines.
#include "correction/BitMask.h"
#include "correction/ColorArithmetic.h"
#include "correction/PixelRoutines.h"
#include "correction/ProgressRef.h"
#include "correction/ToneTables.h"
#include "correction/WorkRect.h"
