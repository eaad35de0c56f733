// The leak check of a sanitized fuzz run unwinds every allocation's stack in full, also through
// outside libraries built without frame pointers, so that a suppression can name the library
// entry an allocation came from (scripts/lsan.supp).
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
