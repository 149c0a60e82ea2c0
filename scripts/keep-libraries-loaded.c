/* Preloaded into the sanitizer run only: dlclose does nothing, so a library that is unloaded
 * before the process ends (the scanner backends are) still has a name when the leak check
 * reports what it allocated, and the suppressions can match it. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
