/*
 * Prepares, saves and deletes categories, and holds submitForm, through which both the category
 * form and the addon form start a save and report its result. A category save checks the form,
 * sends it and then reads the whole inventory again, whereas a confirmed delete just drops the row
 * from the list. The rest passes its work to category_rules or starts a coroutine for the name's
 * translation or the image.
 */
#include "core/platform/error_text.h"
#include "features/inventory/controller/category_rules.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/inventory/controller/inventory_notice.h"
#include "features/inventory/inventory_log.h"
#include "kit/task.h"

#include <exception>

using inventory_notice::show;

void InventoryController::deleteCategoryWithId(qint64 id) {
    if (std::optional<CategoryModel> category = m_categories->withId(id))
        kit::spawn(deleteCategory(std::move(*category)), QStringLiteral("Error deleting category:"));
}

QCoro::Task<void> InventoryController::deleteCategory(CategoryModel category) {
    kit::Liveness alive(this);
    setLoading(true);
    auto deleting = m_repository.deleteCategory(category.id);
    const WriteOutcome outcome = co_await std::move(deleting);
    if (!alive)
        co_return;
    if (outcome == WriteOutcome::done) {
        // The delete is confirmed, so the row can go without reading the inventory again.
        m_categories->removeWhere([id = category.id](const CategoryModel &entry) { return entry.id == id; });
        show(QStringLiteral("Success"), QStringLiteral("Category deleted"), QColor(0xFF, 0x98, 0x00));
    } else if (outcome == WriteOutcome::unknown) {
        inventory_notice::showResultNotKnown();
        // The category may or may not still exist, and only a fresh read tells which.
        auto reloading = loadAllInventoryData();
        co_await std::move(reloading);
        if (!alive)
            co_return;
    }
    setLoading(false);
}

void InventoryController::prepareCategoryForm(std::optional<CategoryModel> category) {
    m_categoryScreen->fill(std::move(category));
}

void InventoryController::prepareCategoryFormWithId(qint64 id) {
    if (std::optional<CategoryModel> category = m_categories->withId(id))
        prepareCategoryForm(std::move(category));
}

void InventoryController::submitCategoryForm() {
    submitForm(&InventoryController::saveCategory, &InventoryController::categorySaveFinished,
               QStringLiteral("Error saving category:"));
}

// Runs the coroutine `save` on this controller, then emits the signal `finished` with its result.
// Both are member pointers, so another form needs only its own pair.
void InventoryController::submitForm(QCoro::Task<bool> (InventoryController::*save)(),
                                     void (InventoryController::*finished)(bool), const QString &failureLog) {
    // A second submit during a save is dropped and emits no signal. This relies on `save` setting
    // the saving state before its first await, so a new save coroutine has to do the same.
    if (m_isSaving)
        return;
    // The lambda captures nothing and takes everything as parameters. Parameters are copied into
    // the coroutine's frame, while captures would stay in the lambda object, which is gone once
    // this statement ends and before the save has finished.
    kit::spawn(
        [](InventoryController *self, QCoro::Task<bool> (InventoryController::*save)(),
           void (InventoryController::*finished)(bool)) -> QCoro::Task<void> {
            kit::Liveness alive(self);
            auto saving = (self->*save)();
            const bool saved = co_await std::move(saving);
            if (alive)
                emit(self->*finished)(saved);
        }(this, save, finished),
        failureLog);
}

QCoro::Task<bool> InventoryController::saveCategory() {
    kit::Liveness alive(this);
    const QColor red(Qt::red);
    const category_rules::FormValues values = m_categoryScreen->values();
    const std::optional<QString> imagePath = m_categoryScreen->imagePath();
    // Both checks trim first, so a name or path made of spaces counts as missing. They return
    // before the saving state is set.
    if (values.name.trimmed().isEmpty()) {
        show(QStringLiteral("Required"), QStringLiteral("Please enter English Category Name"), std::nullopt);
        co_return false;
    }
    if (!imagePath || imagePath->trimmed().isEmpty()) {
        show(QStringLiteral("Required"), QStringLiteral("Please select and crop a category image"), red);
        co_return false;
    }
    setSaving(true);
    // Decides between update and create: the id goes along only when a category is being edited,
    // and the wording of the success notice follows the same flag.
    const bool editing = values.editing.has_value();
    try {
        const category_rules::Json map = category_rules::saveMap(values);
        std::optional<qint64> id;
        if (editing)
            id = values.editing->id;
        auto saving = m_repository.saveCategory(map, id, imagePath);
        const WriteOutcome outcome = co_await std::move(saving);
        if (!alive)
            co_return false;
        if (outcome == WriteOutcome::failed) {
            show(QStringLiteral("Error"), QStringLiteral("Failed to save category"), red);
            setSaving(false);
            co_return false;
        }
        // An unknown result is not treated as a failure: the user is told, the reload below shows
        // what was stored, and the save still yields true.
        if (outcome == WriteOutcome::unknown)
            inventory_notice::showResultNotKnown();
        else
            show(QStringLiteral("Success"),
                 editing ? QStringLiteral("Category updated successfully")
                         : QStringLiteral("Category created successfully"),
                 QColor(0x4C, 0xAF, 0x50));
        // Awaited before the saving state ends, so submitForm emits its signal when the reload is
        // over.
        auto reloading = loadAllInventoryData();
        co_await std::move(reloading);
        if (!alive)
            co_return false;
    } catch (const std::exception &error) {
        if (!alive)
            co_return false;
        const QString text = errorText(error);
        qCWarning(lcInventory).noquote() << QStringLiteral("Error saving category: ") + text;
        show(QStringLiteral("Error"), QStringLiteral("Error saving category: ") + text, red);
        setSaving(false);
        co_return false;
    }
    setSaving(false);
    co_return true;
}

QString InventoryController::categoryPreviewSource(const QString &path) const {
    return category_rules::previewSource(path, websiteBaseUrl());
}

int InventoryController::categoryGridColumns(double designWidth, bool wide) {
    return category_rules::gridColumns(designWidth, wide);
}

void InventoryController::translateCategoryNameNow() {
    kit::spawn(translateCategoryName(true), QStringLiteral("Translation:"));
}

// The coroutine catches and logs standard exceptions itself, so the text given here is for what
// gets past that.
void InventoryController::chooseCategoryImage() {
    kit::spawn(pickCategoryImage(), QStringLiteral("Error picking category image:"));
}

void InventoryController::cropCategoryImage() {
    kit::spawn(cropCurrentCategoryImage(), QStringLiteral("Error cropping category image:"));
}
