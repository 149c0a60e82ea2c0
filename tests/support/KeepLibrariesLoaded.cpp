// Linked into the test programs of the sanitizer build only: dlclose does nothing, so a library
// that is unloaded before the process ends (the scanner library unloads its backends) still has a
// name when the leak check reports what it allocated, and the suppressions can match it.
extern "C" int dlclose(void* handle) {
    (void)handle;
    return 0;
}
