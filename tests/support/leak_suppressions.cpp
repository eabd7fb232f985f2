// GEOS loses some of its own scratch when an allocation is refused in the middle of an operation. The leak checker of
// the sanitizer build asks this function what to overlook.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgeos\n"; }
