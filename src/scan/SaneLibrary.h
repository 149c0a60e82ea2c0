#pragma once
#include <sane/sane.h>

// SANE's entry points, taken from libsane.so.1 the first time the scanner is used. The program
// does not link the library: it and what it pulls in (libusb, libudev, libxml2 and the backends)
// load only when someone scans, not before the main window appears.
struct TSaneLibrary {
    decltype(&::sane_init) init;
    decltype(&::sane_exit) exit;
    decltype(&::sane_get_devices) get_devices;
    decltype(&::sane_open) open;
    decltype(&::sane_close) close;
    decltype(&::sane_get_option_descriptor) get_option_descriptor;
    decltype(&::sane_control_option) control_option;
    decltype(&::sane_get_parameters) get_parameters;
    decltype(&::sane_start) start;
    decltype(&::sane_read) read;
    decltype(&::sane_cancel) cancel;
    decltype(&::sane_strstatus) strstatus;
};

// The library's functions, loaded on the first call and kept for the rest of the run; null when
// the library or one of its functions cannot be found (no scanner support installed).
const TSaneLibrary* SaneLibrary();
