// QtPdf 6.4 keeps about a kilobyte of every file it fails to load (its loader
// state is not freed on that path). That leak is the library's, not ours, and
// must not fail the sanitizer run of the damaged-file tests.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6Pdf.so\n";
}
