/*
 * Runs a saved correction over files without a window and turns the outcome into text lines and an
 * exit status. RunCommandLine reads the arguments into a TBatchSettings, loads and checks the
 * correction, then starts RunBatch, while TLinePrinter prints each result and TSignalGuard waits
 * for a request to stop. Bad options and unusable corrections are refused before RunBatch starts,
 * which is what status 2 stands for. The guard has to exist before the workers do, because new
 * threads inherit the signal mask of the thread that creates them.
 */
#include "batch/CommandLine.h"

#include "base/Configuration.h"
#include "base/ProgramFolder.h"
#include "base/SafeFileWriter.h"
#include "batch/Batch.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <ostream>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kExitFailed = 1, kExitUsage = 2;

// Prints each file's line as its worker finishes it.
class TLinePrinter final : public TBatchObserver {
  public:
    explicit TLinePrinter(std::ostream& out) : out_(out) {}
    void FileFinished(size_t, const TBatchFileResult& result) override {
        // Workers can finish at the same moment, and the lock keeps their lines from mixing.
        // std::endl flushes, so a line shows at once; lines come in finishing order, which need
        // not be the order of the arguments.
        std::lock_guard lock(mutex_);
        out_ << BatchResultLine(result) << std::endl;
    }

  private:
    std::ostream& out_;
    std::mutex mutex_;
};

// While the batch runs, Ctrl+C (SIGINT), kill (SIGTERM) and a closed terminal (SIGHUP) are taken
// by a thread of their own
// through a signal descriptor rather than by a handler: it removes the temporary files of the
// outputs being written and ends the process with the usual status, 128 + the signal's number.
// Blocked before the workers start, the signals reach no other thread.
class TSignalGuard {
  public:
    TSignalGuard() {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        sigaddset(&signals_, SIGHUP); // the terminal or the ssh connection went away
        // The old mask is kept so that the destructor can put it back. If blocking fails, no
        // descriptor or thread is made.
        if (pthread_sigmask(SIG_BLOCK, &signals_, &previous_) != 0) return;
        blocked_ = true;
        signalFd_ = signalfd(-1, &signals_, SFD_CLOEXEC);
        // The pipe is the destructor's way to wake the waiter, which sleeps in poll without a time
        // limit. The thread is started last, when both descriptors exist.
        if (signalFd_ < 0 || pipe2(stop_, O_CLOEXEC) != 0) return;
        waiter_ = std::thread([this] { Wait(); });
    }
    ~TSignalGuard() {
        if (waiter_.joinable()) {
            const char done = 0;
            // The value of the byte does not matter, as Wait looks just at whether the pipe is
            // readable. An interrupted write is repeated, since without the byte the join below
            // would not return.
            while (write(stop_[1], &done, 1) < 0 && errno == EINTR) {
            }
            waiter_.join();
        }
        // Closed after the join because the waiter polls these descriptors; -1 marks one that was
        // not opened.
        for (int fd : {signalFd_, stop_[0], stop_[1]})
            if (fd >= 0) close(fd);
        // A signal that came after the last file was done takes its usual course now.
        if (blocked_) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    TSignalGuard(const TSignalGuard&) = delete;
    TSignalGuard& operator=(const TSignalGuard&) = delete;

  private:
    void Wait() {
        pollfd fds[2] = {{signalFd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        for (;;) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The stop is looked at before the signal: if both are ready, the signal stays unread
            // and pending, and is delivered when the destructor restores the mask.
            if (fds[1].revents) return;
            signalfd_siginfo info;
            if (fds[0].revents && read(signalFd_, &info, sizeof info) == sizeof info) {
                // Has to run before the exit, because _exit calls no destructors and no writer
                // would get to tidy up after itself.
                SafeFileWriter::RemoveAllTemporariesForExit();
                static constexpr char kNote[] =
                    "tintwise: stopped; the files not yet written were removed\n";
                // The result is not used: with the terminal gone the note may have nowhere to go,
                // and the process ends either way. The - 1 leaves out the closing zero byte.
                [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kNote, sizeof kNote - 1);
                // SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143, SIGHUP is 1 and gives
                // 129.
                _exit(128 + int(info.ssi_signo));
            }
        }
    }

    sigset_t signals_{}, previous_{};
    bool blocked_ = false;
    int signalFd_ = -1;
    int stop_[2] = {-1, -1};
    std::thread waiter_;
};

// Takes the text if all of it is one decimal number within low..high, and leaves value untouched
// otherwise. from_chars skips no spaces and takes no plus sign, so " 5" and "+5" fail; "12x" fails
// because its end is not reached, and a number too large for int comes back as an error.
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
        // What follows "--" is a file name, so a file called --help after it does not count as a
        // request for help.
        if (a == "--") return false;
        // rfind from position 0 tests for a prefix: "--apply=a.twcorr" matches, "--apply-x" does
        // not.
        if (a == "--help" || a == "-h" || a == "--apply" || a.rfind("--apply=", 0) == 0)
            return true;
    }
    return false;
}

std::string CommandLineHelp() {
    return "Usage:\n"
           "  tintwise [IMAGE...]\n"
           "      Starts the program and opens the images.\n"
           "  tintwise --apply CORRECTION.twcorr [--output DIR]\n"
           "           [--format jpeg|tiff|png|bmp|avif|jxl]\n"
           "           [--quality N] [--suffix TEXT] [--jobs N] [--overwrite]\n"
           "           [--report BASE] [--strict] FILE...\n"
           "      Applies a saved correction (File > Save correction...) to every FILE, as\n"
           "      Repeat would, without a window; needs no display.\n"
           "  tintwise --version\n"
           "      Prints the program's version.\n"
           "\n"
           "Options of --apply:\n"
           "  --output DIR     write the corrected files into DIR (made when missing);\n"
           "                   without it they go beside their sources\n"
           "  --format F       jpeg, tiff, png, bmp, avif or jxl; without it each file keeps\n"
           "                   its format (HEIF and camera raw files, which are only read,\n"
           "                   need one)\n"
           "  --quality N      JPEG, AVIF and JPEG XL quality 1..100 (default: the quality\n"
           "                   the program's window saves with, from Tintwise.cfg)\n"
           "  --suffix TEXT    added to each name before the extension (photo.jpg ->\n"
           "                   photoTEXT.jpg); without it the name stays the same\n"
           "  --jobs N         files corrected at the same time (default: one per core)\n"
           "  --overwrite      replace corrected files that exist (without it they are\n"
           "                   skipped); a source file is never replaced\n"
           "  --report BASE    with a correction that measures each file: write the report\n"
           "                   of every file and region to BASE.csv and BASE.json (default\n"
           "                   tintwise-report in the output folder, or here)\n"
           "  --strict         exit with 1 when a measured file is flagged: a region's\n"
           "                   difference is over the file's threshold\n"
           "  --               every argument after it is a file\n"
           "\n"
           "One line is printed per file (done, skipped or failed, with the reason), then a\n"
           "summary. Exit status: 0 when no file failed, 1 when any file failed, 2 when the\n"
           "command or the correction file cannot be used. Stopped by Ctrl+C or kill\n"
           "(SIGINT, SIGTERM), it removes the files it had not finished and exits with\n"
           "128 + the signal's number (130, 143).\n"
           "JPEG, PNG and TIFF outputs keep the source's EXIF, XMP, IPTC and colour profile,\n"
           "with the picture turned upright and the EXIF thumbnail made anew; AVIF and\n"
           "JPEG XL outputs keep all but IPTC; a BMP is written without them, which the\n"
           "file's line notes.\n";
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TBatchSettings settings;
    std::string correctionFile;
    bool help = false, filesOnly = false, strict = false, qualityGiven = false;
    std::string reportBase;
    auto usage = [&](const std::string& problem) {
        err << "tintwise: " << problem << "\nTry 'tintwise --help'." << std::endl;
        return kExitUsage;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty argument and a lone "-" count as files, and after "--" so does everything else,
        // leading dashes included.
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
        if (a == "--strict") {
            strict = true;
            continue;
        }
        // Options with a value, as "--name value" or "--name=value".
        std::string name = a, value;
        // The split is at the first '=', so "--suffix=a=b" gives the value "a=b". Without one the
        // next argument is taken as it stands, even with a leading dash: "--suffix -web" adds
        // "-web". The ++i keeps the loop from reading it again.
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
                return usage("--format takes jpeg, tiff, png, bmp, avif or jxl, not '" + value +
                             "'");
        } else if (name == "--quality") {
            if (!ParseInt(value, 1, 100, settings.JpegQuality))
                return usage("--quality takes a number from 1 to 100, not '" + value + "'");
            // Needed because a given 90 and the default 90 look alike in the settings.
            qualityGiven = true;
        } else if (name == "--suffix") {
            if (value.find('/') != std::string::npos) return usage("--suffix cannot hold a '/'");
            settings.Suffix = value;
        } else if (name == "--report") {
            reportBase = value;
        } else if (name == "--jobs") {
            if (!ParseInt(value, 1, 1024, settings.Jobs))
                return usage("--jobs takes a number from 1 to 1024, not '" + value + "'");
        } else {
            return usage("unknown option " + name);
        }
    }
    // Looked at after the loop, so a bad option is reported even beside --help, and before the
    // checks below, so --help needs neither a correction nor files.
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
    // A file can be well formed and still hold null for the very field its operation needs.
    if (!CorrectionIsComplete(settings.Correction, message)) {
        err << "tintwise: The correction file " << correctionFile << " cannot be used: " << message
            << "." << std::endl;
        return kExitUsage;
    }
    // The same quality as the window's Save As unless the command says otherwise.
    if (!qualityGiven) settings.JpegQuality = ConfiguredJpegQuality(ConfigurationFilePath());
    TLinePrinter printer(out);
    TBatchSummary summary;
    {
        // The block ends the guard before the summary and the report, so from there on the signals
        // act as they did before the batch.
        TSignalGuard guard;
        summary = RunBatch(settings, &printer);
    }
    out << BatchSummaryLine(summary) << std::endl;
    bool reportFailed = false;
    if (settings.Correction.Measure) {
        // A run that measures each file reports every region of every file.
        if (reportBase.empty())
            reportBase =
                (settings.OutputFolder.empty() ? std::string(".") : settings.OutputFolder) +
                "/tintwise-report";
        if (!WriteMeasureReport(summary, settings.Correction.Measure->Threshold, reportBase,
                                message)) {
            err << "tintwise: " << message << std::endl;
            reportFailed = true;
        } else {
            out << "report   " << reportBase << ".csv, " << reportBase << ".json" << std::endl;
        }
    }
    // The whole condition is evaluated before the ?: applies. One flagged file among three, with
    // none failed, gives 0 without --strict and 1 with it; a report that could not be written
    // gives 1 either way.
    return summary.Failed > 0 || reportFailed || (strict && summary.Flagged > 0) ? kExitFailed : 0;
}
