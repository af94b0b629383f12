#pragma once

#include "features/order/models/category_model.h"

#include <QList>

#include <qcoro/qcorotask.h>

class DatabaseHelper;

// The store's categories for the order screens: fetched from the back office and kept in the local
// categories table, which answers whenever the fetch fails.
class CategoryRepository {
public:
    explicit CategoryRepository(DatabaseHelper &database);

    // The back office's list in its order; the local rows when the fetch fails. Raises only when
    // that fallback read fails too.
    QCoro::Task<QList<CategoryModel>> fetchCategories();
    // The local rows by priority, then name.
    QCoro::Task<QList<CategoryModel>> getCachedCategories();

private:
    DatabaseHelper &m_database;
};
