#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// What a piece of work cost when run in a child process of its own: whether it said yes, the
// text it gave back, how far its resident memory rose above where it began, and how far its
// address space rose above the largest it had had (memory reserved, touched or not).
struct TChildRun {
    bool Finished = false; // the child ended normally (no crash, no signal)
    bool Answer = false;
    std::string Text;
    int64_t PeakRiseBytes = 0;
    int64_t ReservedRiseBytes = 0;
};

// Under AddressSanitizer the shadow memory and the quarantine of freed blocks come on top of what
// the code itself holds: a bound on what an opened picture costs holds only without it (what a
// refusal costs stays small either way).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMeasuresOwnMemory = false;
#else
inline constexpr bool kMeasuresOwnMemory = true;
#endif

namespace peak_memory_detail {
inline int64_t StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::stoll(line.substr(length + 1));
    return 0;
}
} // namespace peak_memory_detail

// Runs `work` in a forked child. Outside the sanitizers the child's address space is also capped
// (`addressLimitBytes` above what it already holds), so that a fault costs a refusal rather than
// the machine's memory; the sanitizers reserve too much address space for such a cap.
inline TChildRun RunInChild(const std::function<bool(std::string& text)>& work,
                            int64_t addressLimitBytes = int64_t(3) << 30) {
    TChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        rlimit limit{};
        const int64_t vm = peak_memory_detail::StatusKilobytes("VmSize:") * 1024;
        limit.rlim_cur = limit.rlim_max = rlim_t(vm + addressLimitBytes);
        setrlimit(RLIMIT_AS, &limit);
#else
        (void)addressLimitBytes;
#endif
        // The high-water mark starts from what the child holds now.
        if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
        const int64_t before = peak_memory_detail::StatusKilobytes("VmRSS:");
        const int64_t reservedBefore = peak_memory_detail::StatusKilobytes("VmPeak:");
        std::string text;
        const bool answer = work(text);
        const int64_t peak = peak_memory_detail::StatusKilobytes("VmHWM:");
        const int64_t reserved = peak_memory_detail::StatusKilobytes("VmPeak:");
        const std::string message = std::to_string((peak - before) * 1024) + " " +
                                    std::to_string((reserved - reservedBefore) * 1024) + " " +
                                    (answer ? "1" : "0") + " " + text;
        if (write(fds[1], message.data(), message.size()) < 0) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, size_t(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    const size_t first = message.find(' ');
    const size_t second = first == std::string::npos ? first : message.find(' ', first + 1);
    if (second == std::string::npos || second + 2 > message.size()) return run;
    run.Finished = true;
    run.PeakRiseBytes = std::stoll(message.substr(0, first));
    run.ReservedRiseBytes = std::stoll(message.substr(first + 1, second - first - 1));
    run.Answer = message.compare(second + 1, 1, "1") == 0;
    run.Text = second + 3 <= message.size() ? message.substr(second + 3) : "";
    return run;
}
