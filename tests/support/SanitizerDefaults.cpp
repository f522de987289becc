// What the sanitizers of the Sanitize build do in every suite and fuzzer, whether ctest or a
// developer starts it: UBSan prints where a report came from, and LeakSanitizer leaves out the
// one leak that is a library's own. QtPdf 6.4 keeps about a kilobyte of every file it fails to
// load (its loader state is not freed on that path); the damaged-file and download tests load
// such files.
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6Pdf.so\n";
}
