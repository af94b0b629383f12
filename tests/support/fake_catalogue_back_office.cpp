#include "support/fake_catalogue_back_office.h"

namespace {

const QString productsPath = QStringLiteral("/pos/api/mobile/fetch-products");

QString textOf(const FakeCatalogueBackOffice::Json &product, const char *key) {
    const auto found = product.find(key);
    if (found == product.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

FakeCatalogueBackOffice::FakeCatalogueBackOffice(FakeBackOffice &office)
    : m_office(office) {
    m_office.respond("GET", productsPath,
                     [this](const FakeBackOffice::Request &request) { return answer(request); });
}

FakeCatalogueBackOffice::Json FakeCatalogueBackOffice::product(qint64 id, const QString &title) {
    return Json{
        {"id", id},
        {"title", (title.isEmpty() ? QStringLiteral("Product %1").arg(id) : title).toStdString()},
        {"title_ar", "منتج"},
        {"category_id", 1 + id % 3},
        {"price", "1.500"},
        {"quantity", "50"},
        {"product_qty_type", "yes"},
        {"is_active", "yes"},
        {"image", QStringLiteral("uploads/p%1.png").arg(id).toStdString()},
        {"created_date", QStringLiteral("2024-01-01 %1:%2:%3")
                             .arg(id / 3600 % 24, 2, 10, QLatin1Char('0'))
                             .arg(id / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(id % 60, 2, 10, QLatin1Char('0'))
                             .toStdString()},
    };
}

void FakeCatalogueBackOffice::setProducts(qint64 from, qint64 to) {
    products.clear();
    for (qint64 id = from; id <= to; ++id)
        products.push_back(product(id));
}

QStringList FakeCatalogueBackOffice::searches() const {
    QStringList texts;
    for (const auto &request : m_office.requests(productsPath))
        if (request.query.hasQueryItem(QStringLiteral("search")))
            texts.append(request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded));
    return texts;
}

QList<int> FakeCatalogueBackOffice::pagesAsked() const {
    QList<int> pages;
    for (const auto &request : m_office.requests(productsPath))
        if (request.query.hasQueryItem(QStringLiteral("page")))
            pages.append(request.query.queryItemValue(QStringLiteral("page")).toInt());
    return pages;
}

FakeBackOffice::Reply FakeCatalogueBackOffice::answer(const FakeBackOffice::Request &request) const {
    if (request.query.hasQueryItem(QStringLiteral("search"))) {
        const QString text = request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
        Json found = Json::array();
        for (const Json &item : products) {
            for (const char *key : {"title", "barcode_item", "sku_no", "item_code"}) {
                if (textOf(item, key).contains(text, Qt::CaseInsensitive)) {
                    found.push_back(item);
                    break;
                }
            }
        }
        return FakeBackOffice::Reply::json(Json{{"status", 200}, {"products", found}});
    }
    const int page = std::max(1, request.query.queryItemValue(QStringLiteral("page")).toInt());
    if (failingPages.contains(page))
        return FakeBackOffice::Reply::status(500);
    Json items = Json::array();
    const size_t first = size_t(page - 1) * perPage;
    for (size_t i = first; i < products.size() && i < first + perPage; ++i)
        items.push_back(products[i]);
    const bool more = first + perPage < products.size();
    const Json next =
        more ? Json(m_office.url(productsPath + QStringLiteral("?page=%1").arg(page + 1)).toStdString())
             : Json();
    return FakeBackOffice::Reply::json(Json{{"status", 200},
                                            {"products", items},
                                            {"pagination", Json{{"current_page", page},
                                                                {"per_page", perPage},
                                                                {"total", products.size()},
                                                                {"next_page_url", next}}}});
}
