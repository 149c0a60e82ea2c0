/*
 * Fills a table of function pointers from the SANE shared library at run time. SaneLibrary runs
 * Load on its first call and keeps the result, a failed load included, so later calls return the
 * same pointer without trying again.
 */
#include "scan/SaneLibrary.h"

#include <dlfcn.h>
#include <type_traits>

namespace {

const TSaneLibrary* Load() {
    void* handle = dlopen("libsane.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static TSaneLibrary library;
    bool complete = true;
    // Casts each symbol to the type of the field it fills. One missing symbol clears `complete`,
    // so callers get a full table or null.
    auto take = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        complete = complete && function;
    };
    take(library.init, "sane_init");
    take(library.exit, "sane_exit");
    take(library.get_devices, "sane_get_devices");
    take(library.open, "sane_open");
    take(library.close, "sane_close");
    take(library.get_option_descriptor, "sane_get_option_descriptor");
    take(library.control_option, "sane_control_option");
    take(library.get_parameters, "sane_get_parameters");
    take(library.start, "sane_start");
    take(library.read, "sane_read");
    take(library.cancel, "sane_cancel");
    take(library.strstatus, "sane_strstatus");
    if (!complete) {
        dlclose(handle);
        return nullptr;
    }
    // Kept loaded: the backends it loaded may still have threads or handlers about.
    return &library;
}

} // namespace

const TSaneLibrary* SaneLibrary() {
    static const TSaneLibrary* library = Load();
    return library;
}
