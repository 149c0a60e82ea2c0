// read_into_block <file>: the least a program does that holds a file's bytes in memory: one
// block of the file's size (huge pages asked for, as the program's pixel blocks are) filled by
// reads. The BMP side-by-side script times it beside dd (which never holds more than 1 MiB) and
// beside our load.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    const off_t size = lseek(fd, 0, SEEK_END);
    constexpr size_t kHuge = size_t(2) << 20;
    const size_t rounded = (size_t(size) + kHuge - 1) / kHuge * kHuge;
    auto* block = static_cast<char*>(std::aligned_alloc(kHuge, rounded));
    if (!block) return 1;
    madvise(block, rounded, MADV_HUGEPAGE);
    for (off_t done = 0; done < size;) {
        const ssize_t n = pread(fd, block + done, size_t(size - done), done);
        if (n <= 0) return 1;
        done += n;
    }
    std::printf("%d\n", block[size / 2]);
    return 0;
}
