#pragma once

#include <dlfcn.h>

#include <string>

namespace vimo {

// A library opened by name at run time, for the heavy ones a run may never need. It stays
// loaded for the process's life: what it made may outlive any one user.
struct SharedLibrary {
    void* handle = nullptr;
    std::string soname;
    std::string error;  // the first thing that went wrong, empty while all is well

    static SharedLibrary open(const char* soname) {
        SharedLibrary lib;
        lib.soname = soname;
        lib.handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            const char* why = dlerror();
            lib.error = why ? why : "cannot load " + lib.soname;
        }
        return lib;
    }

    // Looks `name` up into `f`; a missing symbol is remembered in `error`.
    template <class F>
    bool bind(const char* name, F& f) {
        f = handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
        if (!f && error.empty()) error = std::string("no ") + name + " in " + soname;
        return f != nullptr;
    }
};

} // namespace vimo
