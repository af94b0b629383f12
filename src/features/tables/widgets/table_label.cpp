#include "features/tables/widgets/table_label.h"

#include "kit/translator.h"

QString tableLabel(const QString &tableNumber) {
    const QString label = tableNumber.trimmed();
    const bool named = label.startsWith(QLatin1String("table"), Qt::CaseInsensitive) ||
                       label.startsWith(QStringLiteral("طاولة"));
    return named ? label : kit::translated(QStringLiteral("table_number")) + QLatin1Char(' ') + label;
}

QString orderChip(const RestaurantTableModel &table) {
    const QString orderId = table.orderId.value_or(QString());
    return QLatin1Char('#') + (orderId.isEmpty() ? QString::number(table.id) : orderId);
}
