#pragma once
#include "image/DIBImage.h"
#include "scan/ScanOptions.h"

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

// Runs blocking device work (starting SANE, finding and opening the device, setting its
// options) so that the interface stays alive meanwhile; it returns when `work` has returned. The
// work calls nothing of the interface. Empty: the work runs in place.
using TBlockingRunner = std::function<void(const std::function<void()>& work)>;

// What the device `device` (empty: the first one SANE lists) offers for the options shown before
// a scan, with its current values. The device is opened through `runAside`. False, with the
// message that `AcquireImages` would show in `error`, when SANE, the device or its options cannot
// be reached.
bool ReadScanCapabilities(const TScanSource& source, TScanCapabilities& caps, std::string& device,
                          std::string& error, const TBlockingRunner& runAside = {});

// "&Acquire...": scans at 8 bits per channel from `source` with `options` (resolution, colour or
// gray mode, area; the device's own values where they are 0 or empty), one page, or every page
// while the source is a document feeder. The device is opened and set up through `runAside`. Each
// page arrives as a 24-bit bottom-up image (a gray scan in three equal channels) with its white
// and black points computed and the scan resolution in its header, handed to `deliver` on the
// calling thread as soon as it is complete. Reading runs on a worker thread while the calling
// thread drives ProgressCallback ("Scanning page %d", cancellable); a cancel stops silently and
// delivers nothing for the page being scanned. Failures are shown with ShowError. Returns the
// number of pages delivered.
int AcquireImages(const TScanSource& source,
                  const std::function<void(std::unique_ptr<TDIBImage>)>& deliver,
                  const TScanOptions& options = {}, const TBlockingRunner& runAside = {});

// Messages of the scanner commands.
inline constexpr const char* kScannerNotInstalledText =
    "No scanner interface (SANE) is installed on this computer.";
inline constexpr const char* kNoScannerFoundText =
    "No scanner was found. Check that the scanner is connected and switched on.";
