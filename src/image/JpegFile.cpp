#include "image/JpegFile.h"

#include "base/PagePrefetch.h"
#include "base/Progress.h"
#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"
#include "image/ImageSignature.h"
#include "image/ReadFailure.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace {

// libjpeg's own error handler ends the process. Ours jumps back to the frame that started the
// job; only libjpeg's C frames and our progress callback (which holds nothing to destroy at that
// point) lie in between.
struct TJpegErrors {
    jpeg_error_mgr pub; // first, so that cinfo->err converts back
    jmp_buf jump;
    bool cancelled;
    bool damaged; // a warning said the data is damaged or ends early
};

struct TJpegProgress {
    jpeg_progress_mgr pub; // first, so that cinfo->progress converts back
    TJpegErrors* errors;
    // Told on only once a pass has moved on by a step: libjpeg reports every few rows, and
    // working out a percentage takes longer than decoding a row.
    int pass;
    long nextCounter;
};

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<TJpegErrors*>(cinfo->err)->jump, 1);
}

// libjpeg's own messages are not shown; the program words its own.
void IgnoreMessage(j_common_ptr) {}

// Warnings keep the decoder going; those about the data itself mean the picture is not whole.
void NoteMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return; // trace output
    auto* errors = reinterpret_cast<TJpegErrors*>(cinfo->err);
    switch (errors->pub.msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_EXTRANEOUS_DATA:
        errors->damaged = true;
        break;
    default:
        break;
    }
    errors->pub.num_warnings++;
}

void ReportProgress(j_common_ptr cinfo) {
    auto* progress = reinterpret_cast<TJpegProgress*>(cinfo->progress);
    const jpeg_progress_mgr& p = progress->pub;
    if (p.completed_passes == progress->pass && p.pass_counter < progress->nextCounter) return;
    progress->pass = p.completed_passes;
    progress->nextCounter = p.pass_counter + std::max(1L, p.pass_limit / 256);
    int percent =
        JpegProgressPercent(p.pass_counter, p.pass_limit, p.completed_passes, p.total_passes);
    if (!ProgressCallback(float(percent / 100.0L))) {
        progress->errors->cancelled = true;
        longjmp(progress->errors->jump, 1);
    }
}

void InstallHandlers(j_common_ptr cinfo, TJpegErrors& errors, TJpegProgress& progress) {
    cinfo->err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpBack;
    errors.pub.output_message = IgnoreMessage;
    errors.pub.emit_message = NoteMessage;
    errors.cancelled = false;
    errors.damaged = false;
    progress.pub.progress_monitor = ReportProgress;
    progress.errors = &errors;
    progress.pass = -1;
    progress.nextCounter = 0;
}

TJpegStatus StatusOfError(const TJpegErrors& errors, TJpegStatus otherwise) {
    if (errors.cancelled) return TJpegStatus::jsCancelled;
    // Without a backing store, a whole-image buffer beyond the memory limit ends this way.
    if (errors.pub.msg_code == JERR_OUT_OF_MEMORY || errors.pub.msg_code == JERR_NO_BACKING_STORE)
        return TJpegStatus::jsOutOfMemory;
    return otherwise;
}

// What one decode may hold: half of the machine's memory, leaving the rest to the system and to
// the copies an operation makes of the image.
int64_t MemoryBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return kMaxImageBytes;
    return int64_t(pages) * pageSize / 2;
}

// Huffman-coded scans spend at least two bits on each block of a sequential file (its DC
// difference and its end of block) and one on each block of a progressive one (its first DC
// scan). A file whose bytes could fill less than a sixteenth of the blocks its frame claims holds
// no picture of that size, only a gray block to reserve: it is refused. A merely cut photo keeps
// far more than that and opens with its gray rest. Arithmetic coding has no such floor.
constexpr int64_t kMinFilledShare = 16;

bool DataCannotFillFrame(const jpeg_decompress_struct* cinfo, uint64_t fileBytes) {
    if (cinfo->arith_code) return false;
    int64_t blocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c)
        blocks += int64_t(cinfo->comp_info[c].width_in_blocks) *
                  int64_t(cinfo->comp_info[c].height_in_blocks);
    const uint64_t bitsPerBlock = cinfo->progressive_mode ? 1 : 2;
    const uint64_t fillable = fileBytes * 8 / bitsPerBlock;
    return fillable < uint64_t(blocks) / kMinFilledShare;
}

constexpr uint64_t kWholeReadBytes = uint64_t(64) << 20;

// Everything a decode touches lives here, outside the frame that calls setjmp.
struct TDecodeJob {
    jpeg_decompress_struct cinfo;
    TJpegErrors errors;
    TJpegProgress progress;
    FILE* file;          // read from the file when set,
    const uint8_t* data; // otherwise from memory
    size_t size;
    uint64_t fileBytes; // the whole input's size, whatever part of it the scans are
    int64_t maxImageBytes;
    TDIBImage* image;
    bool tooLarge; // refused for its size before anything was allocated
    bool tooShort; // refused because its data could not fill the frame
    // Brings the block's pages in on another core while the decoder fills it from its end (the
    // top row); stopped when the job ends, however the decode ended.
    std::unique_ptr<TBackwardPagePrefetch> prefetch;
};

// Gray, YCbCr and RGB files come out as blue, green, red through libjpeg-turbo's conversion;
// CMYK and YCCK files as CMYK (libjpeg-turbo turns YCCK into CMYK), which ReadCmykRows turns into
// colour. False for colour spaces the program does not know.
bool ChooseOutputColors(jpeg_decompress_struct* cinfo) {
    const J_COLOR_SPACE space = cinfo->jpeg_color_space;
    const int components = cinfo->num_components;
    if ((space == JCS_GRAYSCALE && components == 1) ||
        ((space == JCS_YCbCr || space == JCS_RGB) && components == 3)) {
        cinfo->out_color_space = JCS_EXT_BGR;
        return true;
    }
    if ((space == JCS_CMYK || space == JCS_YCCK) && components == 4) {
        cinfo->out_color_space = JCS_CMYK;
        return true;
    }
    return false;
}

// CMYK pixels as blue, green, red: each colour is (255 - ink) * (255 - black) / 255, rounded.
// CMYK JPEG files hold the inks inverted (255 means none), as Photoshop writes them and as other
// programs read every CMYK JPEG, with or without its Adobe marker.
void CmykRowToBgr(const uint8_t* from, uint8_t* to, size_t width) {
    for (size_t x = 0; x < width; ++x, from += 4, to += 3) {
        const unsigned c = from[0], m = from[1], y = from[2], k = from[3];
        to[0] = uint8_t((y * k + 127) / 255);
        to[1] = uint8_t((m * k + 127) / 255);
        to[2] = uint8_t((c * k + 127) / 255);
    }
}

// Reads every CMYK scanline through a row of libjpeg's own memory (released with the job, also
// after an error) and converts it into the image.
void ReadCmykRows(jpeg_decompress_struct* cinfo, TDIBImage& image) {
    const JDIMENSION width = cinfo->output_width;
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 width * 4, 1);
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = int(cinfo->output_scanline);
        if (jpeg_read_scanlines(cinfo, row, 1) != 1) break;
        CmykRowToBgr(row[0], image.TopRow(y), width);
    }
}

// Runs libjpeg's decoder into job.image. Errors and Cancel come back here by longjmp, so this
// frame holds no object with a destructor; the caller destroys the decompressor on every path.
TJpegStatus RunDecode(TDecodeJob& job) {
    jpeg_decompress_struct* cinfo = &job.cinfo;
    InstallHandlers(reinterpret_cast<j_common_ptr>(cinfo), job.errors, job.progress);
    if (setjmp(job.errors.jump)) return StatusOfError(job.errors, TJpegStatus::jsCorrupt);

    jpeg_create_decompress(cinfo);
    cinfo->progress = &job.progress.pub;
    if (job.file)
        jpeg_stdio_src(cinfo, job.file);
    else
        jpeg_mem_src(cinfo, job.data, static_cast<unsigned long>(job.size));
    jpeg_read_header(cinfo, TRUE);

    if (!ChooseOutputColors(cinfo)) return TJpegStatus::jsCorrupt;
    const bool cmyk = cinfo->out_color_space == JCS_CMYK;
    cinfo->dct_method = JDCT_ISLOW;
    cinfo->quantize_colors = FALSE;

    TBitmapInfoHeader header;
    header.biWidth = int32_t(cinfo->image_width);
    header.biHeight = int32_t(cinfo->image_height);
    header.biXPelsPerMeter = PelsPerMeterFromDensity(cinfo->density_unit, cinfo->X_density);
    header.biYPelsPerMeter = PelsPerMeterFromDensity(cinfo->density_unit, cinfo->Y_density);
    // The header may claim up to 65500 x 65500 pixels in a file of a few hundred bytes: check
    // before anything is allocated. Files in several scans (progressive ones among them) make
    // libjpeg hold every coefficient of the picture besides our pixel block; both must fit.
    const int64_t imageBytes = ImageSizeOf(header);
    const int64_t budget = std::min(job.maxImageBytes, MemoryBudget());
    int64_t coefficientBytes = 0;
    if (jpeg_has_multiple_scans(cinfo))
        for (int c = 0; c < cinfo->num_components; ++c)
            coefficientBytes += int64_t(cinfo->comp_info[c].width_in_blocks) *
                                cinfo->comp_info[c].height_in_blocks * int64_t(sizeof(JBLOCK));
    if (imageBytes <= 0 || imageBytes > budget || coefficientBytes > budget - imageBytes) {
        job.tooLarge = true;
        return TJpegStatus::jsOutOfMemory;
    }
    if (DataCannotFillFrame(cinfo, job.fileBytes)) {
        job.tooShort = true;
        return TJpegStatus::jsCorrupt;
    }
    // libjpeg keeps within what is left; beyond it the decode ends with "Out of memory.".
    cinfo->mem->max_memory_to_use = long(std::max<int64_t>(budget - imageBytes, 1 << 20));
    if (!job.image->Allocate(header)) return TJpegStatus::jsOutOfMemory;

    TDIBImage& image = *job.image;
    const int height = image.Height();
    const size_t rowBytes = size_t(image.Width()) * 3;
    const size_t padding = size_t(image.RowStride()) - rowBytes;
    // The bytes after each row's pixels, once the rows are there.
    auto clearPadding = [&] {
        if (padding > 0)
            for (int y = 0; y < height; ++y)
                std::memset(image.TopRow(y) + rowBytes, 0, padding);
    };

    // The top row comes first and lies at the block's end: its pages are brought in ahead.
    job.prefetch = std::make_unique<TBackwardPagePrefetch>(image.Bits, size_t(image.ImageSize()));
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != (cmyk ? 4 : 3) || cinfo->output_width != cinfo->image_width ||
        cinfo->output_height != cinfo->image_height)
        return TJpegStatus::jsCorrupt;
    // The top row of the picture goes to the last row of the bottom-up block.
    constexpr int kMaxRows = 16;
    JSAMPROW rows[kMaxRows];
    const int perCall = std::clamp(cinfo->rec_outbuf_height, 1, kMaxRows);
    if (cmyk) {
        ReadCmykRows(cinfo, image);
        jpeg_finish_decompress(cinfo);
        clearPadding();
        return TJpegStatus::jsOk;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        const int first = int(cinfo->output_scanline);
        const int count = std::min(perCall, height - first);
        for (int i = 0; i < count; ++i)
            rows[i] = image.TopRow(first + i);
        jpeg_read_scanlines(cinfo, rows, JDIMENSION(count));
    }
    jpeg_finish_decompress(cinfo);
    clearPadding();
    return TJpegStatus::jsOk;
}

TJpegStatus Decode(FILE* file, const uint8_t* data, size_t size, int64_t maxImageBytes,
                   std::unique_ptr<TDIBImage>& image, bool* damaged = nullptr,
                   std::string* refusal = nullptr) {
    image.reset();
    auto result = std::make_unique<TDIBImage>();
    TDecodeJob job{};
    job.file = file;
    job.data = data;
    job.size = size;
    job.fileBytes = size;
    struct stat fileStatus {};
    if (file && fstat(fileno(file), &fileStatus) == 0 && fileStatus.st_size > 0)
        job.fileBytes = uint64_t(fileStatus.st_size);
    job.maxImageBytes = maxImageBytes;
    job.image = result.get();
    // A file of usual size is read in one go and decoded from memory: libjpeg's own reader
    // copies it a few kilobytes a call.
    std::vector<uint8_t> contents;
    if (file && job.fileBytes <= kWholeReadBytes) {
        const long at = std::ftell(file);
        if (at >= 0 && uint64_t(at) <= job.fileBytes) {
            contents.resize(size_t(job.fileBytes - uint64_t(at)));
            contents.resize(std::fread(contents.data(), 1, contents.size(), file));
            job.file = nullptr;
            job.data = contents.data();
            job.size = contents.size();
        }
    }
    TJpegStatus status = RunDecode(job);
    job.prefetch.reset();
    if (refusal && job.tooLarge)
        *refusal = TooLargeReason(job.cinfo.image_width, job.cinfo.image_height);
    if (refusal && job.tooShort)
        *refusal = "its picture data is far too short for a picture of " +
                   std::to_string(job.cinfo.image_width) + " × " +
                   std::to_string(job.cinfo.image_height) + " pixels.";
    jpeg_destroy_decompress(&job.cinfo);
    if (damaged) *damaged = job.errors.damaged;
    if (status == TJpegStatus::jsOk) image = std::move(result);
    return status;
}

struct TEncodeJob {
    jpeg_compress_struct cinfo;
    TJpegErrors errors;
    TJpegProgress progress;
    FILE* file;
    const TDIBImage* image;
    int quality;
    const std::vector<TJpegMarker>* markers;
};

// Runs libjpeg's encoder on job.image into job.file. Errors and Cancel come back here by
// longjmp, so this frame holds no object with a destructor.
TJpegStatus RunEncode(TEncodeJob& job) {
    jpeg_compress_struct* cinfo = &job.cinfo;
    InstallHandlers(reinterpret_cast<j_common_ptr>(cinfo), job.errors, job.progress);
    if (setjmp(job.errors.jump)) return StatusOfError(job.errors, TJpegStatus::jsWriteError);

    jpeg_create_compress(cinfo);
    cinfo->progress = &job.progress.pub;
    jpeg_stdio_dest(cinfo, job.file);

    const TDIBImage& image = *job.image;
    cinfo->image_width = JDIMENSION(image.Width());
    cinfo->image_height = JDIMENSION(image.Height());
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, job.quality, TRUE);
    cinfo->dct_method = JDCT_ISLOW;
    cinfo->optimize_coding = FALSE;
    cinfo->restart_interval = 0;
    cinfo->restart_in_rows = 0;
    cinfo->smoothing_factor = 0;
    cinfo->input_gamma = 1.0;
    cinfo->write_JFIF_header = TRUE;
    cinfo->density_unit = 2;
    cinfo->X_density = DotsPerCmFromPelsPerMeter(image.Header->biXPelsPerMeter);
    cinfo->Y_density = DotsPerCmFromPelsPerMeter(image.Header->biYPelsPerMeter);

    jpeg_start_compress(cinfo, TRUE);
    for (const TJpegMarker& marker : *job.markers)
        if (marker.Data.size() <= 65533)
            jpeg_write_marker(cinfo, marker.Code, marker.Data.data(), unsigned(marker.Data.size()));
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<uint8_t*>(image.TopRow(int(cinfo->next_scanline)));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return TJpegStatus::jsOk;
}

// Writes a new file named `name` through `write` without harming what is there: the bytes go to
// a temporary file in the same folder, which replaces the target only when writing, flushing and
// closing all succeeded, and is removed otherwise. An existing target that is not writable is
// left alone (jsCannotCreate); the new file gets the permissions the old one had, or the usual
// ones.
template <class Write> TJpegStatus WriteReplacing(const std::string& name, Write&& write) {
    SafeFileWriter out(name);
    if (!out.IsOpen()) return TJpegStatus::jsCannotCreate;
    TJpegStatus status = write(out.File());
    if (status != TJpegStatus::jsOk) return status; // the temporary file goes with `out`
    return out.Commit() ? TJpegStatus::jsOk : TJpegStatus::jsWriteError;
}

std::string FileNameOnly(const std::string& fileName) {
    return std::filesystem::path(fileName).filename().string();
}

} // namespace

int32_t PelsPerMeterFromDensity(int unit, uint16_t density) {
    // density * 72000 reaches 4.7e9: the products are formed in 64 bits.
    switch (unit) {
    case 0:
        return int32_t(std::nearbyintl((long double)(int64_t(density) * 72 * 1000) / 25.4L));
    case 1:
        return int32_t(std::nearbyintl((long double)(int64_t(density) * 1000) / 25.4L));
    case 2:
        return int32_t(density) * 100;
    default:
        return 0;
    }
}

uint16_t DotsPerCmFromPelsPerMeter(int32_t pelsPerMeter) {
    long double dots = std::nearbyintl(pelsPerMeter * 0.01L);
    return uint16_t(std::clamp(dots, 0.0L, 65535.0L));
}

int JpegProgressPercent(long passCounter, long passLimit, int completedPasses, int totalPasses) {
    if (passLimit <= 0 || totalPasses <= 0) return 0;
    long double done = ((long double)passCounter / passLimit + completedPasses) / totalPasses * 100;
    return int(std::nearbyintl(done));
}

TJpegStatus DecodeJpeg(const uint8_t* data, size_t size, std::unique_ptr<TDIBImage>& image,
                       int64_t maxImageBytes) {
    return Decode(nullptr, data, size, maxImageBytes, image);
}

TJpegStatus ReadJpegFile(const std::string& fileName, std::unique_ptr<TDIBImage>& image) {
    image.reset();
    FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return TJpegStatus::jsCannotOpen;
    TJpegStatus status = Decode(file, nullptr, 0, kMaxImageBytes, image);
    std::fclose(file);
    return status;
}

TJpegStatus WriteJpegFile(const std::string& fileName, const TDIBImage& image, int quality,
                          const std::vector<TJpegMarker>& markers) {
    if (!image.Header || !image.Bits || image.Header->biBitCount != 24 || image.Width() <= 0 ||
        image.Height() <= 0)
        return TJpegStatus::jsWriteError;
    return WriteReplacing(fileName, [&](FILE* file) {
        TEncodeJob job{};
        job.file = file;
        job.image = &image;
        job.quality = quality;
        job.markers = &markers;
        TJpegStatus status = RunEncode(job);
        jpeg_destroy_compress(&job.cinfo);
        return status;
    });
}

bool LoadJpeg(const std::string& fileName, std::unique_ptr<TDIBImage>& image, bool* damaged) {
    image.reset();
    if (damaged) *damaged = false;
    const std::string name = FileNameOnly(fileName);
    FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) {
        ShowError(WithName("File %s read error", name));
        return false;
    }
    // Every JPEG begins with its start marker; other content is refused naming what it is.
    uint8_t signature[12] = {};
    const size_t got = std::fread(signature, 1, sizeof signature, file);
    if (got < 2 || signature[0] != 0xFF || signature[1] != 0xD8) {
        std::fclose(file);
        ShowError(CannotOpenMessage(fileName, WrongContentReason("JPEG", signature, got)));
        return false;
    }
    std::rewind(file);
    BeginProgress(WithName("Reading %s", name), true);
    bool incomplete = false;
    std::string refusal;
    TJpegStatus status = Decode(file, nullptr, 0, kMaxImageBytes, image, &incomplete, &refusal);
    EndProgress();
    std::fclose(file);
    if (status == TJpegStatus::jsOk) {
        // What could be decoded is shown, but the user must know the picture is not whole.
        if (incomplete)
            ShowWarning(WithName("The file %s is damaged or incomplete. The part that could not "
                                 "be read is shown in gray.",
                                 name));
        if (damaged) *damaged = incomplete;
        return true;
    }
    // A picture beyond what the program can hold, or one its data cannot fill, says so with its
    // size; "Out of memory." is for memory that really ran out.
    if (!refusal.empty())
        ShowError(CannotOpenMessage(fileName, refusal));
    else
        ShowError(status == TJpegStatus::jsOutOfMemory ? std::string("Out of memory.")
                                                       : WithName("File %s read error", name));
    return false;
}

bool SaveJpeg(const std::string& fileName, const TDIBImage& image, uint8_t& jpegQuality,
              const std::vector<TJpegMarker>& markers) {
    uint8_t quality = jpegQuality;
    if (!AskJpegQuality(quality)) return false;
    jpegQuality = quality;
    const std::string name = FileNameOnly(fileName);
    BeginProgress(WithName("Writing %s", name), true);
    TJpegStatus status = WriteJpegFile(fileName, image, quality, markers);
    EndProgress();
    if (status == TJpegStatus::jsOk) return true;
    ShowError(status == TJpegStatus::jsCannotCreate ? WithName("Can't create file %s", fileName)
                                                    : WithName("File %s write error", name));
    return false;
}
