#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The notices of the inventory screens.
namespace inventory_notice {

// On `background` with white text; the default notice look without one.
void show(const QString &title, const QString &message, std::optional<QColor> background);
// Red with white text.
void showFailure(const QString &title, const QString &message);
// A write whose answer was lost: it may have been carried out, and the list shown is read again.
void showResultNotKnown();

} // namespace inventory_notice
