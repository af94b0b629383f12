/*
 * Declares the list model that offers add-on records to QML, with a count that can be bound to.
 */
#pragma once

#include "core/records/addon_model.h"
#include "features/inventory/models/record_list_model.h"

// The add-on catalogue as last loaded.
class AddonListModel : public RecordListModel<AddonModel> {
    Q_OBJECT
    Q_PROPERTY(int count READ size NOTIFY countChanged)
public:
    enum Role {
        // Starting above Qt::UserRole keeps these roles apart from Qt's own. A new role needs a
        // case in data() and a name in roleNames().
        IdRole = Qt::UserRole + 1,
        TitleRole,
        TitleArRole,
        DescriptionRole,
        PriceRole,
        MinRole,
        MaxRole,
        GroupIdRole,
        StatusRole
    };
    Q_ENUM(Role)

    explicit AddonListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
};
