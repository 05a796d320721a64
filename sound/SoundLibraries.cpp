// SPDX-License-Identifier: MIT
#include "SoundLibraries.h"

#include <dlfcn.h>

namespace {

// Looks up each library's functions at run time into a static table of pointers, and hands the
// table out only if every lookup succeeded. The handles stay open because the pointers need the
// library loaded.
template <typename Function>
bool Find(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

const PulseLibrary* LoadPulse() {
    void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static PulseLibrary pulse;
    bool all = true;
// Find stands before &&, so one missing name leaves `all` false yet the remaining names are still
// looked up.
#define PAZUNO_PULSE_FIND(name) all = Find(handle, "pa_" #name, pulse.name) && all;
    PAZUNO_PULSE_FUNCTIONS(PAZUNO_PULSE_FIND)
#undef PAZUNO_PULSE_FIND
    return all ? &pulse : nullptr;
}

const SoundFileLibrary* LoadSoundFile() {
    void* handle = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static SoundFileLibrary sndfile;
    const bool all = Find(handle, "sf_open_virtual", sndfile.open_virtual) &&
                     Find(handle, "sf_readf_short", sndfile.readf_short) &&
                     Find(handle, "sf_close", sndfile.close);
    return all ? &sndfile : nullptr;
}

}  // namespace

const PulseLibrary* OpenPulse() {
    // The language runs this initialiser once, even with threads racing here; a null result is
    // kept too, never retried.
    static const PulseLibrary* const pulse = LoadPulse();
    return pulse;
}

const SoundFileLibrary* OpenSoundFile() {
    static const SoundFileLibrary* const sndfile = LoadSoundFile();
    return sndfile;
}
