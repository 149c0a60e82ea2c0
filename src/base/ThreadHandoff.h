#pragma once
// The thread library is built without ThreadSanitizer, so the order it gives (what a thread wrote
// before handing work to the library's threads is seen by that work; what the work wrote is seen
// once it has been waited for) is told to the sanitizer through these, on the address of any
// object the two sides agree on. Elsewhere they do nothing.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define TINTWISE_HANDOFF_RELEASE(address) __tsan_release(address)
#define TINTWISE_HANDOFF_ACQUIRE(address) __tsan_acquire(address)
#else
#define TINTWISE_HANDOFF_RELEASE(address) ((void)(address))
#define TINTWISE_HANDOFF_ACQUIRE(address) ((void)(address))
#endif
