/*
 * Passes the PDF checks on to the printing helpers and sends a receipt to the active thermal
 * printer, or to the desktop preview when there is none.
 */
#include "core/services/receipt_print_service.h"

#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/printing/server_invoice_printer.h"
#include "core/printing/thermal_invoice_printer.h"

bool ReceiptPrintService::isValidPdf(const QByteArray &bytes) const {
    return ServerInvoicePrinter::isValidPdf(bytes);
}

std::optional<QByteArray> ReceiptPrintService::sanitizePdfBytes(const QByteArray &bytes) const {
    return ThermalInvoicePrinter::sanitizePdfBytes(bytes);
}

QCoro::Task<void> ReceiptPrintService::printReceipt(QString orderId, QByteArray pdf) {
    // Looked up on every call, so a change of active printer applies from the next receipt.
    if (const auto printer = ThermalPrinterManager::findOrCreate().activePrinter())
        co_await ThermalInvoicePrinter::printPdfBytes(pdf, *printer, 1);
    else
        co_await ServerInvoicePrinter::openPdfPreview("receipt_" + orderId, pdf, 1);
}
