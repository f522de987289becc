// What the sanitizers of the Sanitize build do in every suite and fuzzer, whether ctest or a
// developer starts it.

// AddressSanitizer leaves __tls_get_addr alone. Clang 14's runtime takes a thread-local block of a
// library loaded at run time (the stand-in SDKs are) for one with the header glibc dropped in 2.25
// whenever the block happens to start at that header's size past a page boundary, and reads the
// words before it as the block's bounds: LeakSanitizer's thread-stopping tracer then crashes at the
// program's exit, after every test passed, now and then. Such blocks stay reachable through the
// threads' own descriptors, which LeakSanitizer scans either way.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// UBSan prints where a report came from.
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}

// LeakSanitizer leaves out the one leak that is a library's own. QtPdf 6.4 keeps about a kilobyte
// of every file it fails to load (its loader state is not freed on that path); the damaged-file and
// download tests load such files.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6Pdf.so\n";
}
