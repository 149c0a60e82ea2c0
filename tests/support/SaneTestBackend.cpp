// Linked into test programs that scan from SANE's "test" device.
#include <dlfcn.h>
#include <pthread.h>

// The test backend stops its reader thread with an asynchronous pthread_cancel, which deadlocks
// the C library when it lands inside malloc or free (the reader allocates its buffer as it
// starts and frees it right after its last write, just as the program reads the last bytes).
// Here that cancel waits for the thread's next cancellation point (its write or sleep) instead.
extern "C" int pthread_setcanceltype(int type, int* oldType) {
    using Function = int (*)(int, int*);
    static const Function next =
        reinterpret_cast<Function>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    return next(type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : type, oldType);
}

// The test device's reader thread leaks its buffer when a scan is cancelled or fails. Keeping the
// backend mapped after SANE unloads it lets LeakSanitizer name it, and then ignore it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libsane-test\n";
}
[[maybe_unused]] const void* keepTestBackend =
    dlopen(TINTWISE_SANE_BACKEND_DIR "/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
