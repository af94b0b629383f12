/*
 * Gives views the add-on records by role and turns the row changes of the base model into
 * countChanged. The records themselves are kept and changed by RecordListModel, so this code holds
 * no state of its own.
 */
#include "features/inventory/models/addon_list_model.h"

AddonListModel::AddonListModel(QObject *parent)
    : RecordListModel(parent) {
    // The base is a template and can't carry Q_OBJECT, so the count signal is raised here from
    // Qt's own signals. A reset raises it even when the size stays the same; replaceAt() doesn't,
    // as it changes no count.
    connect(this, &QAbstractItemModel::modelReset, this, &AddonListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &AddonListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &AddonListModel::countChanged);
}

QVariant AddonListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= size())
        return {};
    const AddonModel &addon = at(index.row());
    switch (role) {
    case IdRole:
        return addon.id;
    case TitleRole:
        return addon.title;
    case TitleArRole:
        return addon.title_ar;
    case DescriptionRole:
        return addon.description;
    case PriceRole:
        return addon.price;
    case MinRole:
        return addon.min;
    case MaxRole:
        return addon.max;
    case GroupIdRole:
        return addon.addon_group_id;
    case StatusRole:
        return addon.status;
    default:
        return {};
    }
}

QHash<int, QByteArray> AddonListModel::roleNames() const {
    return {{IdRole, "addonId"},      {TitleRole, "title"},
            {TitleArRole, "titleAr"}, {DescriptionRole, "description"},
            {PriceRole, "price"},     {MinRole, "min"},
            {MaxRole, "max"},         {GroupIdRole, "groupId"},
            {StatusRole, "status"}};
}
