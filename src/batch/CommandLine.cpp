#include "batch/CommandLine.h"

#include "base/Configuration.h"
#include "base/ProgramFolder.h"
#include "batch/Batch.h"

#include <charconv>
#include <mutex>
#include <ostream>

namespace {

constexpr int kExitFailed = 1, kExitUsage = 2;

// Prints each file's line as its worker finishes it.
class TLinePrinter final : public TBatchObserver {
  public:
    explicit TLinePrinter(std::ostream& out) : out_(out) {}
    void FileFinished(size_t, const TBatchFileResult& result) override {
        std::lock_guard lock(mutex_);
        out_ << BatchResultLine(result) << std::endl;
    }

  private:
    std::ostream& out_;
    std::mutex mutex_;
};

bool ParseInt(const std::string& text, int low, int high, int& value) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
    value = v;
    return true;
}

} // namespace

int ConfiguredJpegQuality(const std::string& configFile) {
    TProgramConfiguration config;
    LoadConfigurationFile(configFile, config);
    return config.JpegQuality;
}

bool IsCommandLineRun(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--") return false;
        if (a == "--help" || a == "-h" || a == "--apply" || a.rfind("--apply=", 0) == 0)
            return true;
    }
    return false;
}

std::string CommandLineHelp() {
    return "Usage:\n"
           "  tintwise [IMAGE...]\n"
           "      Starts the program and opens the images.\n"
           "  tintwise --apply CORRECTION.twcorr [--output DIR] [--format jpeg|tiff|png|bmp]\n"
           "           [--quality N] [--suffix TEXT] [--jobs N] [--overwrite] FILE...\n"
           "      Applies a saved correction (File > Save correction...) to every FILE, as\n"
           "      Repeat would, without a window; needs no display.\n"
           "\n"
           "Options of --apply:\n"
           "  --output DIR     write the corrected files into DIR (made when missing);\n"
           "                   without it they go beside their sources\n"
           "  --format F       jpeg, tiff, png or bmp; without it each file keeps its format\n"
           "  --quality N      JPEG quality 1..100 (default: the quality the program's\n"
           "                   window saves with, from Tintwise.cfg)\n"
           "  --suffix TEXT    added to each name before the extension (photo.jpg ->\n"
           "                   photoTEXT.jpg); without it the name stays the same\n"
           "  --jobs N         files corrected at the same time (default: one per core)\n"
           "  --overwrite      replace corrected files that exist (without it they are\n"
           "                   skipped); a source file is never replaced\n"
           "  --               every argument after it is a file\n"
           "\n"
           "One line is printed per file (done, skipped or failed, with the reason), then a\n"
           "summary. Exit status: 0 when no file failed, 1 when any file failed, 2 when the\n"
           "command or the correction file cannot be used.\n"
           "JPEG, PNG and TIFF outputs keep the source's EXIF, XMP, IPTC and colour profile,\n"
           "with the picture turned upright and the EXIF thumbnail made anew; a BMP is\n"
           "written without them, which the file's line notes.\n";
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TBatchSettings settings;
    std::string correctionFile;
    bool help = false, filesOnly = false, qualityGiven = false;
    auto usage = [&](const std::string& problem) {
        err << "tintwise: " << problem << "\nTry 'tintwise --help'." << std::endl;
        return kExitUsage;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (filesOnly || a.empty() || a[0] != '-' || a == "-") {
            settings.Files.push_back(a);
            continue;
        }
        if (a == "--") {
            filesOnly = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            help = true;
            continue;
        }
        if (a == "--overwrite") {
            settings.Overwrite = true;
            continue;
        }
        // Options with a value, as "--name value" or "--name=value".
        std::string name = a, value;
        if (const size_t eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return usage("the option " + a + " needs a value");
        }
        if (name == "--apply") {
            correctionFile = value;
        } else if (name == "--output") {
            settings.OutputFolder = value;
        } else if (name == "--format") {
            if (!ParseBatchFormat(value, settings.Format))
                return usage("--format takes jpeg, tiff, png or bmp, not '" + value + "'");
        } else if (name == "--quality") {
            if (!ParseInt(value, 1, 100, settings.JpegQuality))
                return usage("--quality takes a number from 1 to 100, not '" + value + "'");
            qualityGiven = true;
        } else if (name == "--suffix") {
            if (value.find('/') != std::string::npos) return usage("--suffix cannot hold a '/'");
            settings.Suffix = value;
        } else if (name == "--jobs") {
            if (!ParseInt(value, 1, 1024, settings.Jobs))
                return usage("--jobs takes a number from 1 to 1024, not '" + value + "'");
        } else {
            return usage("unknown option " + name);
        }
    }
    if (help) {
        out << CommandLineHelp();
        return 0;
    }
    if (correctionFile.empty()) return usage("--apply needs a correction file");
    if (settings.Files.empty()) return usage("no files to correct were given");

    std::string message;
    if (!LoadCorrectionFile(correctionFile, settings.Correction, message)) {
        err << "tintwise: " << message << std::endl;
        return kExitUsage;
    }
    if (!CorrectionIsComplete(settings.Correction, message)) {
        err << "tintwise: The correction file " << correctionFile << " cannot be used: " << message
            << "." << std::endl;
        return kExitUsage;
    }
    // The same quality as the window's Save As unless the command says otherwise.
    if (!qualityGiven) settings.JpegQuality = ConfiguredJpegQuality(ConfigurationFilePath());
    TLinePrinter printer(out);
    const TBatchSummary summary = RunBatch(settings, &printer);
    out << BatchSummaryLine(summary) << std::endl;
    return summary.Failed > 0 ? kExitFailed : 0;
}
