#pragma once

// The system beep with which the dialogs refuse a typed value; counted, so tests can see it.
void DialogBeep();
int DialogBeepCount();
