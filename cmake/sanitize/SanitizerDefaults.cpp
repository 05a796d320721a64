// SPDX-License-Identifier: MIT
// Linked into every program of a sanitized build, so that each one checks for leaks with
// the project's suppressions however it is started: from ctest, from a test script or by
// hand. The sanitizers read these before the environment, so ASAN_OPTIONS, LSAN_OPTIONS
// and UBSAN_OPTIONS still override any of them.

// Leak checking is the default on x86-64 Linux, but not on every target; say it.
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }

// The path is quoted: the sanitizers split their options at spaces.
extern "C" const char* __lsan_default_options() {
    return "suppressions=\"" PAZUNO_LSAN_SUPPRESSIONS "\"";
}

// Undefined behaviour already stops the program (-fno-sanitize-recover=all); the stack
// shows where it happened.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
