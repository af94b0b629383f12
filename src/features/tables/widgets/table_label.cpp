/*
 * Turns a table into the texts the dialogs show and decides from its state and order id what a tap
 * opens.
 */
#include "features/tables/widgets/table_label.h"

#include "kit/translator.h"

QString tableLabel(const QString &tableNumber) {
    // "Table 5" stays as it is, while " 12 " becomes the translated word, a space and "12".
    const QString label = tableNumber.trimmed();
    const bool named = label.startsWith(QLatin1String("table"), Qt::CaseInsensitive) ||
                       label.startsWith(QStringLiteral("طاولة"));
    return named ? label : kit::translated(QStringLiteral("table_number")) + QLatin1Char(' ') + label;
}

QString orderChip(const RestaurantTableModel &table) {
    const QString orderId = table.orderId.value_or(QString());
    // Table 42 without an order id gives "#42"; order id "A7" gives "#A7".
    return QLatin1Char('#') + (orderId.isEmpty() ? QString::number(table.id) : orderId);
}

bool hasOrder(const RestaurantTableModel &table) {
    const qint64 flag = table.tableFlage;
    return flag == RestaurantTableModel::booked || flag == RestaurantTableModel::activeBill ||
           flag == RestaurantTableModel::billing || !table.orderId.value_or(QString()).trimmed().isEmpty();
}

bool tapOpensOrderSheet(const RestaurantTableModel &table) {
    // A pending QR order is tested here because `hasOrder` does not count that state by itself.
    return table.tableFlage == RestaurantTableModel::pendingQrOrder || hasOrder(table);
}
