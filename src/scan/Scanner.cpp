#include "scan/Scanner.h"

#include "scan/SaneLibrary.h"
#include "scan/SaneOptions.h"

#include "base/Progress.h"
#include "base/UserDialogs.h"
#include "correction/PixelRoutines.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

namespace {

TScanSource selectedSource;

// The loaded library; only called inside a SaneSession that started, so it is there.
const TSaneLibrary& Sane() {
    return *SaneLibrary();
}

// One SANE session: sane_init on construction, sane_exit on destruction.
class SaneSession {
  public:
    SaneSession() {
        SANE_Int version = 0;
        // Without the library there is no scanner support; every other call happens inside a
        // session that started.
        ok_ = SaneLibrary() && Sane().init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    ~SaneSession() {
        if (ok_) Sane().exit();
    }
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;
    bool Ok() const { return ok_; }

  private:
    bool ok_ = false;
};

// An open device, closed on destruction.
class SaneDevice {
  public:
    ~SaneDevice() {
        if (handle_) Sane().close(handle_);
    }
    SANE_Status Open(const std::string& name) { return Sane().open(name.c_str(), &handle_); }
    SANE_Handle Handle() const { return handle_; }

  private:
    SANE_Handle handle_ = nullptr;
};

// Pixels per metre for a resolution in dots per inch; 0 when there is none.
int32_t PelsPerMeter(double dpi) {
    if (!(dpi > 0) || dpi > 1e6) return 0;
    return int32_t(std::nearbyint(dpi / 0.0254));
}

bool IsFeeder(const std::string& source) {
    return ContainsNoCase(source, "feeder") || ContainsNoCase(source, "adf") ||
           ContainsNoCase(source, "automatic document");
}

std::string StatusMessage(SANE_Status status) {
    switch (status) {
    case SANE_STATUS_DEVICE_BUSY:
        return "The scanner is busy. Try again later.";
    case SANE_STATUS_NO_DOCS:
        return "There are no documents in the document feeder.";
    case SANE_STATUS_JAMMED:
        return "The document feeder is jammed.";
    case SANE_STATUS_COVER_OPEN:
        return "The scanner cover is open.";
    case SANE_STATUS_IO_ERROR:
        return "Error communicating with the scanner.";
    case SANE_STATUS_NO_MEM:
        return "Out of memory.";
    case SANE_STATUS_ACCESS_DENIED:
        return "Access to the scanner was denied.";
    default:
        return std::string("The scanner reported an error: ") + Sane().strstatus(status) + ".";
    }
}

// Collects the rows of one scanned page into a packed 24-bit DIB. With a known number of lines
// the rows go straight to their bottom-up place; with an unknown one they are stored top-down in
// a block that grows as needed and turned over in place at the end.
class ScanImageBuilder {
  public:
    // False when the image could never fit within kMaxImageBytes or memory is short.
    bool Start(int width, int lines) {
        header_.biWidth = width;
        header_.biHeight = 1;
        stride_ = RowStrideOf(header_);
        maxRows_ = (kMaxImageBytes - int64_t(sizeof header_)) / stride_;
        knownLines_ = lines > 0;
        if (knownLines_ && lines > maxRows_) return false;
        return Reserve(knownLines_ ? lines : std::min<int64_t>(256, maxRows_));
    }

    // Where row y (from the top) of the picture goes; frame 0 may add rows, later frames (the
    // other colours of a three-pass scan) only fill those rows. Null when there is no room:
    // check TooLarge() to tell a full image from a surplus row of a later frame.
    uint8_t* Row(int64_t y, bool firstFrame) {
        if (!firstFrame || knownLines_) {
            if (y >= (firstFrame ? capacity_ : rows_)) return nullptr;
        } else if (y >= capacity_) {
            if (capacity_ >= maxRows_ || !Reserve(std::min(capacity_ * 2, maxRows_))) {
                tooLarge_ = true;
                return nullptr;
            }
        }
        if (firstFrame) rows_ = std::max(rows_, y + 1);
        int64_t place = knownLines_ ? capacity_ - 1 - y : y;
        return block_.data() + sizeof header_ + place * stride_;
    }

    bool TooLarge() const { return tooLarge_; }
    int64_t Rows() const { return rows_; }
    int64_t Capacity() const { return capacity_; }
    bool KnownLines() const { return knownLines_; }

    // The finished image; null when no row came.
    std::unique_ptr<TDIBImage> Finish(int32_t pelsPerMeterX, int32_t pelsPerMeterY) {
        if (rows_ == 0) return nullptr;
        uint8_t* bits = block_.data() + sizeof header_;
        if (knownLines_ && rows_ < capacity_) {
            // Fewer lines came than announced: they sit at the top of the block's rows.
            std::memmove(bits, bits + (capacity_ - rows_) * stride_, size_t(rows_ * stride_));
        } else if (!knownLines_) {
            std::vector<uint8_t> spare(static_cast<size_t>(stride_));
            for (int64_t a = 0, b = rows_ - 1; a < b; ++a, --b) {
                std::memcpy(spare.data(), bits + a * stride_, size_t(stride_));
                std::memcpy(bits + a * stride_, bits + b * stride_, size_t(stride_));
                std::memcpy(bits + b * stride_, spare.data(), size_t(stride_));
            }
        }
        header_.biHeight = int32_t(rows_);
        int64_t size = rows_ * stride_;
        header_.biSizeImage = size <= int64_t(UINT32_MAX) ? uint32_t(size) : 0;
        header_.biXPelsPerMeter = pelsPerMeterX;
        header_.biYPelsPerMeter = pelsPerMeterY;
        std::memcpy(block_.data(), &header_, sizeof header_);
        auto image = std::make_unique<TDIBImage>();
        if (!image->AttachPacked(std::move(block_))) return nullptr;
        return image;
    }

  private:
    bool Reserve(int64_t rows) {
        PixelBlock bigger{size_t(sizeof header_ + rows * stride_)};
        if (!bigger) return false;
        if (block_) std::memcpy(bigger.data(), block_.data(), sizeof header_ + rows_ * stride_);
        block_ = std::move(bigger);
        capacity_ = rows;
        return true;
    }

    TBitmapInfoHeader header_;
    PixelBlock block_;
    int64_t stride_ = 0, maxRows_ = 0, capacity_ = 0, rows_ = 0;
    bool knownLines_ = false;
    bool tooLarge_ = false;
};

enum class PageOutcome { poImage, poCancelled, poStatus, poFormat, poTooLarge, poEmpty };

// One page: sane_start, then every frame of it read row by row. Run() works on the worker
// thread; the calling thread reads Fraction() and may Cancel() at any time.
class PageScan {
  public:
    PageScan(SANE_Handle handle, int32_t pelsX, int32_t pelsY)
        : handle_(handle), pelsX_(pelsX), pelsY_(pelsY) {}

    void Run() {
        try {
            Read();
        } catch (const std::bad_alloc&) {
            Fail(PageOutcome::poTooLarge);
        }
        if (cancel_) outcome_ = PageOutcome::poCancelled;
        if (outcome_ == PageOutcome::poImage) {
            image_ = builder_.Finish(pelsX_, pelsY_);
            if (image_)
                ComputeWhiteBlackPoints(*image_);
            else
                outcome_ = builder_.Rows() ? PageOutcome::poTooLarge : PageOutcome::poEmpty;
        }
        std::lock_guard lock(mutex_);
        done_ = true;
        doneChanged_.notify_all();
    }

    // Waits until the page is done or `wait` has passed; true when done.
    bool WaitDone(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        return doneChanged_.wait_for(lock, wait, [this] { return done_; });
    }
    float Fraction() const { return fraction_; }
    // Stops the page; the worker ends soon after and delivers nothing.
    void Cancel() {
        cancel_ = true;
        Sane().cancel(handle_);
    }

    PageOutcome Outcome() const { return outcome_; }
    SANE_Status Status() const { return status_; }
    std::unique_ptr<TDIBImage> TakeImage() { return std::move(image_); }

  private:
    void Fail(PageOutcome outcome, SANE_Status status = SANE_STATUS_GOOD) {
        outcome_ = outcome;
        status_ = status;
    }

    void Read() {
        std::vector<uint8_t> line;
        for (int frame = 0;; ++frame) {
            if (cancel_) return;
            SANE_Status status = Sane().start(handle_);
            if (status != SANE_STATUS_GOOD) return Fail(PageOutcome::poStatus, status);
            SANE_Parameters p;
            status = Sane().get_parameters(handle_, &p);
            if (status != SANE_STATUS_GOOD) return Fail(PageOutcome::poStatus, status);

            // Colour comes as one RGB frame or as a red, a green and a blue frame.
            int channel;
            switch (p.format) {
            case SANE_FRAME_RGB:
                channel = frame == 0 ? -1 : -2;
                break;
            case SANE_FRAME_RED:
                channel = 2;
                break;
            case SANE_FRAME_GREEN:
                channel = 1;
                break;
            case SANE_FRAME_BLUE:
                channel = 0;
                break;
            case SANE_FRAME_GRAY:
                channel = frame == 0 ? -3 : -2;
                break;
            default:
                channel = -2;
            }
            const int samples = channel == -1 ? 3 : 1;
            if (channel == -2 || p.depth != 8 || p.pixels_per_line <= 0 ||
                int64_t(p.bytes_per_line) < int64_t(p.pixels_per_line) * samples)
                return Fail(PageOutcome::poFormat);
            if (frame == 0) {
                if (!builder_.Start(p.pixels_per_line, p.lines))
                    return Fail(PageOutcome::poTooLarge);
                width_ = p.pixels_per_line;
                frames_ = channel == -1 || channel == -3 ? 1 : 3;
            } else if (p.pixels_per_line != width_) {
                return Fail(PageOutcome::poFormat);
            }
            line.resize(size_t(p.bytes_per_line));
            if (!ReadFrame(frame, channel, line)) return;
            if (p.last_frame) return;
        }
    }

    // Reads one frame to its end; false when it failed or was cancelled.
    bool ReadFrame(int frame, int channel, std::vector<uint8_t>& line) {
        const size_t lineBytes = line.size();
        size_t filled = 0;
        for (int64_t y = 0;;) {
            SANE_Int got = 0;
            SANE_Status status =
                Sane().read(handle_, line.data() + filled, SANE_Int(lineBytes - filled), &got);
            if (status == SANE_STATUS_EOF) return true;
            if (status == SANE_STATUS_CANCELLED || cancel_) {
                cancel_ = true;
                return false;
            }
            if (status != SANE_STATUS_GOOD) {
                Fail(PageOutcome::poStatus, status);
                return false;
            }
            filled += size_t(got);
            if (filled < lineBytes) continue;
            filled = 0;
            uint8_t* row = builder_.Row(y, frame == 0);
            if (!row && builder_.TooLarge()) {
                Fail(PageOutcome::poTooLarge);
                return false;
            }
            if (row) StoreRow(row, line.data(), channel, frame == 0);
            ++y;
            float done = builder_.KnownLines() ? float(y) / float(builder_.Capacity())
                                               : 0.99f * float(y) / float(builder_.Capacity());
            fraction_ = (float(frame) + std::min(done, 1.0f)) / float(frames_);
        }
    }

    // RGB samples to blue, green, red; a gray sample to all three; a single-colour frame fills
    // its channel.
    void StoreRow(uint8_t* row, const uint8_t* src, int channel, bool firstFrame) {
        const size_t width = size_t(width_);
        const size_t stride = (width * 3 + 3) & ~size_t(3);
        if (channel == -3) {
            for (size_t x = 0; x < width; ++x)
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = src[x];
            std::memset(row + 3 * width, 0, stride - 3 * width);
            return;
        }
        if (channel < 0) {
            for (size_t x = 0; x < width; ++x, src += 3) {
                row[3 * x] = src[2];
                row[3 * x + 1] = src[1];
                row[3 * x + 2] = src[0];
            }
            std::memset(row + 3 * width, 0, stride - 3 * width);
            return;
        }
        if (firstFrame) std::memset(row, 0, stride);
        for (size_t x = 0; x < width; ++x)
            row[3 * x + size_t(channel)] = src[x];
    }

    SANE_Handle handle_;
    int32_t pelsX_, pelsY_;
    ScanImageBuilder builder_;
    int width_ = 0, frames_ = 1;
    std::atomic<bool> cancel_{false};
    std::atomic<float> fraction_{0};
    PageOutcome outcome_ = PageOutcome::poImage;
    SANE_Status status_ = SANE_STATUS_GOOD;
    std::unique_ptr<TDIBImage> image_;

    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
};

// The chosen document source, the chosen mode (colour unless gray was chosen) at 8 bits per
// channel, resolution and area.
void PrepareDevice(SANE_Handle h, const std::string& source, const TScanOptions& options) {
    if (!source.empty()) SetStringOption(h, SANE_NAME_SCAN_SOURCE, source, nullptr);
    if (!options.Mode.empty())
        SetStringOption(h, SANE_NAME_SCAN_MODE, options.Mode, nullptr);
    else
        SetStringOption(h, SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_COLOR, "color");
    SetIntOption(h, SANE_NAME_BIT_DEPTH, 8);
    if (options.Resolution > 0) {
        // Devices with separate horizontal and vertical resolutions get both.
        SetNumber(h, SANE_NAME_SCAN_RESOLUTION, options.Resolution);
        SetNumber(h, SANE_NAME_SCAN_X_RESOLUTION, options.Resolution);
        SetNumber(h, SANE_NAME_SCAN_Y_RESOLUTION, options.Resolution);
    }
    if (!options.WholeArea) {
        // The far edges first when the area grows, the near ones first when it moves out, so
        // that no step asks for an area that ends before it starts.
        SetNumber(h, SANE_NAME_SCAN_TL_X, 0);
        SetNumber(h, SANE_NAME_SCAN_TL_Y, 0);
        SetNumber(h, SANE_NAME_SCAN_BR_X, options.Area.Right);
        SetNumber(h, SANE_NAME_SCAN_BR_Y, options.Area.Bottom);
        SetNumber(h, SANE_NAME_SCAN_TL_X, options.Area.Left);
        SetNumber(h, SANE_NAME_SCAN_TL_Y, options.Area.Top);
    }
}

// The gray and colour modes of the device; modes the program cannot read (line art, halftone)
// are left out.
std::vector<std::string> ReadableModes(SANE_Handle h) {
    const int option = FindOption(h, SANE_NAME_SCAN_MODE);
    std::vector<std::string> modes;
    if (option < 0) return modes;
    for (const std::string& m : StringChoices(h, option))
        if (ContainsNoCase(m, "color") || ContainsNoCase(m, "colour") || ContainsNoCase(m, "rgb") ||
            ContainsNoCase(m, "gray") || ContainsNoCase(m, "grey"))
            modes.push_back(m);
    return modes;
}

void ReadCapabilities(SANE_Handle h, TScanCapabilities& caps) {
    caps = {};
    TNumberChoices res = NumberChoices(h, SANE_NAME_SCAN_RESOLUTION);
    if (!res.Present) res = NumberChoices(h, SANE_NAME_SCAN_X_RESOLUTION);
    for (double r : res.List)
        if (r >= 1 && r <= 100000) caps.Resolutions.push_back(int(std::lround(r)));
    if (res.Present && res.List.empty() && res.Max >= 1 && res.Max <= 100000) {
        caps.ResolutionMin = std::max(1, int(std::lround(res.Min)));
        caps.ResolutionMax = int(std::lround(res.Max));
        caps.ResolutionStep = std::max(1, int(std::lround(res.Step)));
    }
    double dpi = GetNumber(h, SANE_NAME_SCAN_RESOLUTION);
    if (dpi <= 0) dpi = GetNumber(h, SANE_NAME_SCAN_X_RESOLUTION);
    caps.Current.Resolution = int(std::lround(std::clamp(dpi, 0.0, 100000.0)));
    caps.Modes = ReadableModes(h);
    const int modeOption = FindOption(h, SANE_NAME_SCAN_MODE);
    caps.Current.Mode = modeOption < 0 ? std::string() : GetString(h, modeOption);

    // The glass: the ranges of the area's edges, in millimetres only.
    const TNumberChoices left = NumberChoices(h, SANE_NAME_SCAN_TL_X);
    const TNumberChoices top = NumberChoices(h, SANE_NAME_SCAN_TL_Y);
    const TNumberChoices right = NumberChoices(h, SANE_NAME_SCAN_BR_X);
    const TNumberChoices bottom = NumberChoices(h, SANE_NAME_SCAN_BR_Y);
    auto inMm = [h](const char* name) {
        const int option = FindOption(h, name);
        const SANE_Option_Descriptor* d =
            option < 0 ? nullptr : SaneLibrary()->get_option_descriptor(h, option);
        return d && d->unit == SANE_UNIT_MM;
    };
    caps.HasArea = left.Present && top.Present && right.Present && bottom.Present &&
                   left.List.empty() && right.List.empty() && top.List.empty() &&
                   bottom.List.empty() && inMm(SANE_NAME_SCAN_BR_X) && inMm(SANE_NAME_SCAN_BR_Y) &&
                   right.Max > left.Min && bottom.Max > top.Min;
    if (caps.HasArea) {
        caps.MaxArea = {left.Min, top.Min, right.Max, bottom.Max};
        caps.Current.Area = {GetNumber(h, SANE_NAME_SCAN_TL_X), GetNumber(h, SANE_NAME_SCAN_TL_Y),
                             GetNumber(h, SANE_NAME_SCAN_BR_X), GetNumber(h, SANE_NAME_SCAN_BR_Y)};
        caps.Current.WholeArea = caps.Current.Area == caps.MaxArea;
    }
}

// Starts SANE and opens the device (the first one when none is named) through `runAside`, then
// runs `more` with the open device on the same side; "" or the message to show.
std::string OpenDevice(std::optional<SaneSession>& session, SaneDevice& scanner,
                       std::string& device, const TBlockingRunner& runAside,
                       const std::function<void(SANE_Handle)>& more) {
    std::string error;
    auto work = [&] {
        session.emplace();
        if (!session->Ok()) {
            error = kScannerNotInstalledText;
            return;
        }
        if (device.empty()) {
            const SANE_Device** list = nullptr;
            if (Sane().get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list || !*list) {
                error = kNoScannerFoundText;
                return;
            }
            device = list[0]->name;
        }
        if (SANE_Status status = scanner.Open(device); status != SANE_STATUS_GOOD) {
            error = status == SANE_STATUS_INVAL ? "The scanner " + device + " was not found."
                                                : StatusMessage(status);
            return;
        }
        if (more) more(scanner.Handle());
    };
    if (runAside)
        runAside(work);
    else
        work();
    return error;
}

} // namespace

TScanListResult ListScanDevices(std::vector<TScanDevice>& devices) {
    devices.clear();
    SaneSession session;
    if (!session.Ok()) return TScanListResult::slNotInstalled;
    const SANE_Device** list = nullptr;
    if (Sane().get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return TScanListResult::slOk;
    for (; *list; ++list) {
        const SANE_Device& d = **list;
        std::string label = std::string(d.vendor ? d.vendor : "") + " " + (d.model ? d.model : "");
        devices.push_back({d.name, label});
    }
    return TScanListResult::slOk;
}

std::vector<std::string> ListDocumentSources(const std::string& device) {
    SaneSession session;
    SaneDevice scanner;
    if (!session.Ok() || scanner.Open(device) != SANE_STATUS_GOOD) return {};
    int option = FindOption(scanner.Handle(), SANE_NAME_SCAN_SOURCE);
    return option < 0 ? std::vector<std::string>{} : StringChoices(scanner.Handle(), option);
}

const TScanSource& SelectedScanSource() {
    return selectedSource;
}
void SetSelectedScanSource(const TScanSource& source) {
    selectedSource = source;
}

bool ReadScanCapabilities(const TScanSource& source, TScanCapabilities& caps, std::string& device,
                          std::string& error, const TBlockingRunner& runAside) {
    std::optional<SaneSession> session;
    SaneDevice scanner;
    device = source.Device;
    error = OpenDevice(session, scanner, device, runAside, [&](SANE_Handle h) {
        // The source decides the glass (a feeder's area may differ from the flatbed's).
        if (!source.Source.empty())
            SetStringOption(h, SANE_NAME_SCAN_SOURCE, source.Source, nullptr);
        ReadCapabilities(h, caps);
    });
    return error.empty();
}

int AcquireImages(const TScanSource& source,
                  const std::function<void(std::unique_ptr<TDIBImage>)>& deliver,
                  const TScanOptions& options, const TBlockingRunner& runAside) {
    std::optional<SaneSession> session;
    SaneDevice scanner;
    std::string device = source.Device;
    if (std::string error =
            OpenDevice(session, scanner, device, runAside,
                       [&](SANE_Handle h) { PrepareDevice(h, source.Source, options); });
        !error.empty()) {
        ShowError(error);
        return 0;
    }
    SANE_Handle h = scanner.Handle();
    const int sourceOption = FindOption(h, SANE_NAME_SCAN_SOURCE);
    const bool feeder = sourceOption >= 0 && IsFeeder(GetString(h, sourceOption));
    double dpiX = GetNumber(h, SANE_NAME_SCAN_X_RESOLUTION);
    double dpiY = GetNumber(h, SANE_NAME_SCAN_Y_RESOLUTION);
    const double dpi = GetNumber(h, SANE_NAME_SCAN_RESOLUTION);
    if (dpiX <= 0) dpiX = dpi;
    if (dpiY <= 0) dpiY = dpi;

    int delivered = 0;
    for (int page = 1;; ++page) {
        PageScan scan(h, PelsPerMeter(dpiX), PelsPerMeter(dpiY));
        BeginProgress("Scanning page " + std::to_string(page), true);
        bool cancelled = false;
        {
            std::jthread worker([&scan] { scan.Run(); });
            // The calling thread keeps the progress window alive while the worker reads.
            bool done;
            do {
                done = scan.WaitDone(std::chrono::milliseconds(40));
                if (!cancelled && !ProgressCallback(scan.Fraction())) {
                    cancelled = true;
                    scan.Cancel();
                }
            } while (!done);
        }
        EndProgress();

        // A cancel that came as the page finished still drops it.
        const PageOutcome outcome = cancelled ? PageOutcome::poCancelled : scan.Outcome();
        switch (outcome) {
        case PageOutcome::poImage:
            deliver(scan.TakeImage());
            ++delivered;
            break;
        case PageOutcome::poCancelled:
            break;
        case PageOutcome::poStatus:
            // An empty feeder after the first page is the normal end of a batch.
            if (!(scan.Status() == SANE_STATUS_NO_DOCS && delivered > 0))
                ShowError(StatusMessage(scan.Status()));
            break;
        case PageOutcome::poFormat:
            ShowError("Unsupported bit depth (not 24 bits).");
            break;
        case PageOutcome::poTooLarge:
            ShowError("Out of memory.");
            break;
        case PageOutcome::poEmpty:
            ShowError("The scanner delivered an empty image.");
            break;
        }
        if (outcome != PageOutcome::poImage || !feeder) break;
    }
    Sane().cancel(h);
    return delivered;
}
