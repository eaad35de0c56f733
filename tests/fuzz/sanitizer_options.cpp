// The leak check of a sanitized fuzz run unwinds every allocation's stack in full, also through
// outside libraries built without frame pointers, so that a suppression can name the library
// entry an allocation came from (scripts/lsan.supp). A target may add options of its own through
// QVARN_FUZZ_ASAN_OPTIONS.
#ifndef QVARN_FUZZ_ASAN_OPTIONS
#define QVARN_FUZZ_ASAN_OPTIONS ""
#endif

extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0" QVARN_FUZZ_ASAN_OPTIONS;
}
