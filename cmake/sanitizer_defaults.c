/* Run-time defaults of the sanitized build (VNK_SANITIZE), linked into every
 * executable. The sanitizers read them before main; the environment variables
 * ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS override them. */
#define VNK_DEFAULT __attribute__((visibility("default"), used))

VNK_DEFAULT const char* __asan_default_options(void) {
  /* The first report ends the program with a failing status; malloc of a size
   * too large to make returns null as it does without the sanitizer (C++'s
   * operator new still stops the program: it cannot throw under ASan). */
  return "halt_on_error=1:allocator_may_return_null=1";
}

VNK_DEFAULT const char* __ubsan_default_options(void) { return "print_stacktrace=1:halt_on_error=1"; }

/* Programs whose standard error is checked word for word must not get the
 * list of suppressed leaks appended. */
VNK_DEFAULT const char* __lsan_default_options(void) { return "print_suppressions=0"; }

/* Outside libraries that keep allocations for the life of the process: their
 * caches are not our leaks. */
VNK_DEFAULT const char* __lsan_default_suppressions(void) {
  return "leak:libonnxruntime.so\n"
         "leak:libwebkit2gtk-4.1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:libsoup-3.0.so\n"
         "leak:libdbus-1.so\n";
}
