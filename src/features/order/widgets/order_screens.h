#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class OrderController;
class ProductListModel;
class QQmlEngine;
class QJSEngine;

Q_MOC_INCLUDE("features/order/controller/order_controller.h")

// How the order screens reach the cart engine, what they show of a row beyond its roles, and the
// row-based entries their controls call. Rows are those of the order controller's list models; the
// controller is the registered one.
class OrderScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // A pull to refresh runs until the reload it started has ended.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    static OrderScreens *create(QQmlEngine *, QJSEngine *);

    // The cart engine as the order route's binding registered it, created on first use; null outside
    // that route. A screen takes it once, when it is made, into a typed property.
    Q_INVOKABLE static OrderController *controller();

    // "imageUrl", "description", "phoneBadge" (the badge's translation key or ""), "wideBadge" (bool),
    // "struckPrice" (the regular price to strike through, or "").
    Q_INVOKABLE QVariantMap productCard(ProductListModel *list, int row) const;
    // The whole stock of the row's product, which the card's summed quantity may reach: a card's plus
    // raises the product's last line, which may grow while the lines together stay within it.
    Q_INVOKABLE int stockLimitForProduct(ProductListModel *list, int row) const;
    Q_INVOKABLE void decrementProduct(ProductListModel *list, int row) const;
    // A card's add button and its plus: the product tap of the cart engine.
    Q_INVOKABLE void addProduct(ProductListModel *list, int row) const;
    Q_INVOKABLE void incrementProduct(ProductListModel *list, int row) const;

    // "imageUrl", "variationRows", "addonRows" (each "name" and "amount"), "note" (cleaned, "" for
    // none; "hasNote" tells an empty cleaned note from none) and "canEdit".
    Q_INVOKABLE QVariantMap cartLine(int row) const;
    Q_INVOKABLE int maxAvailableForCartLine(int row) const;
    Q_INVOKABLE void incrementCartLine(int row) const;
    Q_INVOKABLE void decrementCartLine(int row) const;
    Q_INVOKABLE void removeCartLine(int row) const;
    Q_INVOKABLE void updateCartLineQuantity(int row, int quantity) const;
    Q_INVOKABLE void editCartLine(int row) const;

    // The phone search bar searches from the third character, and again when emptied.
    Q_INVOKABLE void phoneSearchChanged(const QString &text) const;
    // Enter in a search field: a barcode first, and a text search when no product carries it.
    Q_INVOKABLE void submitSearch(const QString &text) const;
    Q_INVOKABLE void openCameraScanner() const;
    Q_INVOKABLE void reload() const;
    // The account menu's "Refresh Products": the whole catalogue again from the back office.
    Q_INVOKABLE void refreshProducts() const;
    // The phone grid pulled down: the catalogue, cart and checkout sources load again; a pull while
    // one runs starts nothing.
    Q_INVOKABLE void pullToRefresh();
    bool refreshing() const { return m_refreshing; }

    // The categories in display order, each "id", "name" (in the interface language), "imageUrl"
    // (the phone strip's: none without an image) and "wideImageUrl" (only for a non-empty image).
    Q_INVOKABLE QVariantList categories() const;
    // The title over the grid: the selected category's name, or "All Items" for 0.
    // The phone layout names "All Items" also for an id no category has; the wide screen shows "".
    Q_INVOKABLE QString catalogueTitle(bool phoneLayout) const;

    // The top bar's avatar picture: the website base and the logo path joined with one "/".
    Q_INVOKABLE static QString avatarUrl(const QString &baseWebsiteUrl, const QString &siteLogo);
    // The first two characters of the name in upper case, "JD" for no name.
    Q_INVOKABLE static QString initials(const QString &userName);

signals:
    void refreshingChanged();

private:
    explicit OrderScreens(QObject *parent = nullptr);
    QCoro::Task<void> refreshAfterPull();
    void setRefreshing(bool refreshing);

    bool m_refreshing = false;
};
