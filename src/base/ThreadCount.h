#pragma once

// How many threads the long pixel loops may use. The count is process-wide; set it while no
// routine runs (at start-up, from the options, in tests).

// Sets the count; 0 or less means every core of the machine.
void SetThreadCount(int count);

// The count in force: the one set, or the number of cores when none was set (at least 1).
int ThreadCount();

// The number of cores the machine offers (at least 1).
int CoreCount();
