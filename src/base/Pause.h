#pragma once

// Waits `ms` milliseconds without handling any events (the example player's timing). Zero or
// negative returns at once.
void Pause(int ms);
