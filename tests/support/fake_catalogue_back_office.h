#pragma once

#include "support/fake_back_office.h"

#include <QSet>
#include <QString>

#include <vector>

// A back office with a catalogue of its own over the fake: "fetch-products" serves it in pages of
// `perPage` as the back office pages it (with "pagination"."next_page_url" while a page follows), and
// with "search" the products whose title, barcode, SKU or item code holds the text. A page can be made
// to fail.
class FakeCatalogueBackOffice {
public:
    using Json = FakeBackOffice::Json;

    static constexpr int perPage = 20;

    explicit FakeCatalogueBackOffice(FakeBackOffice &office);
    FakeCatalogueBackOffice(const FakeCatalogueBackOffice &) = delete;
    FakeCatalogueBackOffice &operator=(const FakeCatalogueBackOffice &) = delete;

    // The catalogue, in the order it is paged.
    std::vector<Json> products;
    // Pages answered with a 500 instead.
    QSet<int> failingPages;
    // Products a page holds.
    int pageSize = perPage;

    // A product as the back office sends it.
    static Json product(qint64 id, const QString &title = {});
    // A product with every field the back office sends (about 40: texts in both languages, stock,
    // barcode, a picture and its thumbnail, a gallery picture, a brand; every third with add-ons).
    static Json fullProduct(qint64 id);
    // Products `from` to `to`, both included; `full` makes them fullProduct.
    void setProducts(qint64 from, qint64 to, bool full = false);
    // A garment as the back office sends it: a variation product whose "variations" object holds
    // `variations` variations (id id*100+k, SKU "SKU-<id>-<k>", barcode "<id>0<k>", 5 in stock,
    // colour value k and size value k) and the attribute list.
    static Json garmentProduct(qint64 id, int variations = 2);
    void setGarments(qint64 from, qint64 to, int variations = 2);

    // The search texts received, decoded, in order.
    QStringList searches() const;
    // The pages asked for, in order.
    QList<int> pagesAsked() const;

private:
    FakeBackOffice::Reply answer(const FakeBackOffice::Request &request) const;

    FakeBackOffice &m_office;
};
