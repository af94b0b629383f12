/*
 * Steps the stock of products, deletes them, exports them as CSV and opens them for editing. A
 * stock step shows its new quantity before the back office has answered and takes it back if the
 * step is not confirmed, whereas a delete removes the row only after confirmation. Both also bring
 * the local database into line with the answer. When a result is unknown, the inventory is read
 * again.
 */
#include "core/database/database_helper.h"
#include "core/platform/downloader/file_downloader.h"
#include "core/platform/error_text.h"
#include "core/services/currency_service.h"
#include "core/utils/export_notice.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/inventory/controller/inventory_notice.h"
#include "features/inventory/controller/product_form_rules.h"
#include "features/inventory/controller/product_list_rules.h"
#include "features/inventory/inventory_log.h"
#include "kit/notices.h"
#include "kit/task.h"

#include <QDateTime>

#include <exception>
#include <memory>

namespace {

void showNotice(const QString &title, const QString &message, QColor background) {
    kit::Notice notice;
    notice.title = title;
    notice.message = message;
    notice.background = background;
    notice.textColor = Qt::white;
    kit::Notices::instance().show(notice);
}

const QColor failureRed(0xD3, 0x2F, 0x2F);
const QColor deletedOrange(0xF5, 0x7C, 0x00);

} // namespace

// Gives nullopt when the list does not show the product, so each caller has to settle what a
// missing one means for it.
std::optional<ProductModel> InventoryController::productById(qint64 productId) const {
    return m_productList->shownProduct(productId);
}

void InventoryController::stepProductStock(qint64 productId, int delta) {
    ProductModel product;
    product.id = productId;
    kit::spawn(updateProductStock(productById(productId).value_or(product), delta),
               QStringLiteral("Error updating stock:"));
}

// Say the row shows 5 and steppedQuantity gives 6: the list shows 6 at once and 6 is sent. If that
// is confirmed nothing more happens; if it is refused, the list and the local table go back to 5.
QCoro::Task<void> InventoryController::updateProductStock(ProductModel product, int delta) {
    kit::Liveness alive(this);
    const qint64 quantity = product_list::steppedQuantity(product, delta);
    // Numbers the steps of a product. When a second step starts before the first is answered, the
    // first is no longer the latest, and its late refusal must not overwrite the newer quantity.
    const quint64 step = m_productList->startStockStep(product.id);
    // What the row shows counts, as a later step may have changed it since `product` was taken.
    const std::optional<QString> before = productById(product.id).value_or(product).quantity;
    m_productList->showQuantity(product.id, QString::number(quantity));
    auto sending = m_repository.updateStockQuantity(product.id, quantity);
    const WriteOutcome outcome = co_await std::move(sending);
    // `alive` is tested first because isLatestStockStep reads a member. A step that was overtaken
    // leaves both the correction and the notice to the newer one.
    if (!alive || outcome == WriteOutcome::done || !m_productList->isLatestStockStep(product.id, step))
        co_return;
    // Refused: the list and the local table show what the back office still holds. Not known: the
    // same, and then the list is read again, so a step that was carried out shows.
    m_productList->showQuantity(product.id, before);
    if (outcome == WriteOutcome::unknown)
        inventory_notice::showResultNotKnown();
    else
        showNotice(QStringLiteral("Error"), QStringLiteral("Failed to update stock"), failureRed);
    // The try covers only the local write: if that fails it is logged, and an unknown result still
    // leads to the reload below.
    try {
        auto restoring =
            DatabaseHelper::instance().updateProductQuantity(product.id, product_form::quantityOf(before));
        co_await std::move(restoring);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote()
            << QStringLiteral("Restoring the local stock failed: ") + errorText(error);
    }
    if (!alive || outcome != WriteOutcome::unknown)
        co_return;
    auto reloading = loadAllInventoryData();
    co_await std::move(reloading);
}

// A product the list does not show is not deleted. The coroutine gets its own copy, which outlives
// the row.
void InventoryController::deleteProductById(qint64 productId) {
    if (auto product = productById(productId))
        kit::spawn(deleteProduct(*product), QStringLiteral("Error deleting product:"));
}

QString InventoryController::deleteQuestion(qint64 productId) const {
    return product_list::deleteQuestion(productById(productId).value_or(ProductModel{}).title);
}

QCoro::Task<void> InventoryController::deleteProduct(ProductModel product) {
    kit::Liveness alive(this);
    setLoading(true);
    // Starts as failed, so an exception from the repository is reported like a refusal.
    WriteOutcome outcome = WriteOutcome::failed;
    try {
        auto deleting = m_repository.deleteProduct(product.id);
        outcome = co_await std::move(deleting);
        if (outcome == WriteOutcome::done) {
            // Uses only this frame's copy and the shared database, so it runs even if the
            // controller has gone meanwhile. If it throws, `outcome` stays done: the error is
            // logged and the row still leaves the list, because the back office has deleted the
            // product.
            auto local = DatabaseHelper::instance().deleteProduct(product.id);
            co_await std::move(local);
        }
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote() << QStringLiteral("❌ deleteProduct error: ") + errorText(error);
    }
    // One check serves both ways out of the try, since the catch only logs and touches no member.
    if (!alive)
        co_return;
    if (outcome == WriteOutcome::unknown) {
        inventory_notice::showResultNotKnown();
        auto reloading = loadAllInventoryData();
        co_await std::move(reloading);
        if (!alive)
            co_return;
    } else if (outcome == WriteOutcome::done) {
        auto removing = m_productList->removeProduct(product);
        co_await std::move(removing);
        if (!alive)
            co_return;
        showNotice(QStringLiteral("Success"), QStringLiteral("Product deleted"), deletedOrange);
    } else {
        showNotice(QStringLiteral("Error"), QStringLiteral("Failed to delete product"), failureRed);
    }
    setLoading(false);
}

void InventoryController::exportProducts() {
    kit::spawn(exportProductList(), QStringLiteral("Error exporting product list:"));
}

QCoro::Task<void> InventoryController::exportProductList() {
    kit::Liveness alive(this);
    // The filtered products are preferred; with none of those productIds() is used, and only if
    // that is empty too is there nothing to export.
    QList<qint64> ids = m_productList->filteredIds();
    if (ids.isEmpty())
        ids = productIds();
    if (ids.isEmpty()) {
        showNotice(QStringLiteral("Export"), QStringLiteral("No products to export"),
                   QColor(0x32, 0x32, 0x32));
        co_return;
    }
    try {
        // Each line is written as its row is read, so the export never holds the products.
        auto lines = std::make_shared<QString>(ProductCsv::header(CurrencyService::current()));
        // The callback holds its own share of `lines`, so the text exists as long as either the
        // reading or this coroutine needs it.
        auto reading = m_repository.readProductsWithIds(std::move(ids), [lines](const ProductModel &product) {
            ProductCsv::appendLine(*lines, product);
        });
        co_await std::move(reading);
        if (!alive)
            co_return;
        QByteArray csv = lines->toUtf8();
        QString name = ProductCsv::fileName(QDateTime::currentDateTime());
        auto saving = FileDownloader::saveAndOpenFile(std::move(csv), std::move(name));
        const FileDownloader::SavedFile saved = co_await std::move(saving);
        // Needs no liveness check, as it uses only the result of the save and nothing of the
        // controller.
        export_notice::show(saved);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote()
            << QStringLiteral("Error exporting product list: ") + errorText(error);
        showNotice(QStringLiteral("Error"),
                   QStringLiteral("Failed to export product list: ") + errorText(error), failureRed);
    }
}

void InventoryController::editProduct(qint64 productId) {
    prepareProductForm(productById(productId));
}
