#pragma once
// System libraries the program loads the first time a feature needs them, not at start: each is
// opened once with dlopen and its functions found by name into a table of pointers.
#include <dlfcn.h>

// Finds `name` in the opened `library` as a pointer of the type of `function`. False when it is
// not there (an older or a different build of the library).
template <typename F> bool ResolveFunction(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}
