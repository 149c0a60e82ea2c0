#pragma once
#include "image/DIBImage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Scanner acquisition through SANE. Every call starts and ends its own SANE session, so a scanner
// plugged in while the program runs is found by the next command. Messages go through
// app/UserDialogs.h (ShowError), progress through app/Progress.h; both from the calling thread.

// A scanner as SANE lists it.
struct TScanDevice {
    std::string Name;  // SANE device name, e.g. "test:0"; what TScanSource::Device holds
    std::string Label; // vendor and model, for people
};

// The scanner and document source "&Acquire..." scans from.
struct TScanSource {
    std::string Device; // SANE device name; empty: the first device SANE lists
    std::string Source; // a value of the device's "source" option; empty: the device's own
};

enum class TScanListResult { slOk, slNotInstalled };

// The devices SANE finds (possibly none); slNotInstalled when SANE cannot be initialised.
// Shows nothing.
TScanListResult ListScanDevices(std::vector<TScanDevice>& devices);

// The document sources a device offers ("Flatbed", "Automatic Document Feeder", ...); empty when
// it has no choice of source or cannot be opened. Shows nothing.
std::vector<std::string> ListDocumentSources(const std::string& device);

// The choice made with "S&elect Source...", kept for the run of the program (empty at start).
const TScanSource& SelectedScanSource();
void SetSelectedScanSource(const TScanSource& source);

// "&Acquire...": scans colour at 8 bits per channel from `source`, one page, or every page while
// the source is a document feeder. Each page arrives as a 24-bit bottom-up image with its white
// and black points computed and the scan resolution in its header, handed to `deliver` on the
// calling thread as soon as it is complete. Reading runs on a worker thread while the calling
// thread drives ProgressCallback ("Scanning page %d", cancellable); a cancel stops silently and
// delivers nothing for the page being scanned. Failures are shown with ShowError. Returns the
// number of pages delivered.
int AcquireImages(const TScanSource& source,
                  const std::function<void(std::unique_ptr<TDIBImage>)>& deliver);

// Messages of the scanner commands.
inline constexpr const char* kScannerNotInstalledText =
    "No scanner interface (SANE) is installed on this computer.";
inline constexpr const char* kNoScannerFoundText =
    "No scanner was found. Check that the scanner is connected and switched on.";
