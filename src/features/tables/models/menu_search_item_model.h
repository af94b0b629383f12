#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

// One hit of the menu search of the add-item dialog.
struct MenuSearchItemModel {
    qint64 recipeId = 0;
    QString title;
    double price = 0;
    bool hasSubproducts = false;

    static MenuSearchItemModel fromJson(const json_fields::Json &object);

    bool operator==(const MenuSearchItemModel &) const = default;
};
