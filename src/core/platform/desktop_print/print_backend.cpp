/*
 * Picks the backend that print jobs use: the one set by setCurrent, else one of its own, built on
 * first use.
 */
#include "core/platform/desktop_print/print_backend.h"

#include "core/platform/desktop_print/capture_print_backend.h"
#include "core/platform/desktop_print/spooler_print_backend.h"

namespace {
PrintBackend *installedBackend = nullptr;

PrintBackend &ownBackend() {
    // Read once, at the first call that finds no installed backend; later changes to the variable
    // have no effect.
    static const QString captureDir = qEnvironmentVariable("VALDRIN_PRINT_CAPTURE_DIR");
    if (!captureDir.isEmpty()) {
        static CapturePrintBackend capture(captureDir);
        return capture;
    }
    static SpoolerPrintBackend spooler;
    return spooler;
}
} // namespace

PrintBackend &PrintBackend::current() {
    return installedBackend ? *installedBackend : ownBackend();
}

void PrintBackend::setCurrent(PrintBackend *backend) {
    installedBackend = backend;
}
