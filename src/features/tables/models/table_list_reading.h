#pragma once

#include "core/json_fields/json_fields.h"

#include <QList>

// The lenient list rule of the table order: only an array counts, and of it only the objects.
namespace table_list_reading {

template <typename Model> QList<Model> objectsOf(const json_fields::Json &list) {
    QList<Model> read;
    if (!list.is_array())
        return read;
    for (const json_fields::Json &element : list)
        if (element.is_object())
            read.append(Model::fromJson(element));
    return read;
}

} // namespace table_list_reading
