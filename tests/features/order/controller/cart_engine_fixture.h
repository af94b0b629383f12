#pragma once

#include "core/localization/app_translations.h"
#include "features/order/controller/order_controller.h"
#include "kit/notices.h"
#include "kit/translator.h"
#include "support/fake_order_repository.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <memory>

// One cart engine over a fake repository and a virtual clock, with the English texts installed and a
// notice overlay present unless a test takes it away.
struct CartEngineFixture {
    VirtualClock clock;
    FakeOrderRepository *repository = nullptr;
    std::unique_ptr<OrderController> controller;

    CartEngineFixture() {
        testing_support::resetKit();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        kit::Notices::instance().overlayAttached();
        auto fake = std::make_unique<FakeOrderRepository>();
        repository = fake.get();
        controller = std::make_unique<OrderController>(std::move(fake));
    }
    ~CartEngineFixture() {
        controller.reset();
        kit::Notices::instance().overlayDetached();
        testing_support::resetKit();
    }

    OrderController &engine() { return *controller; }
    ProductListModel &cart() { return *controller->cartItems(); }
    const ProductModel &line(int row) { return controller->cartItems()->at(row); }
};

// A tracked product with a stock text (none: no stock text).
inline ProductModel product(qint64 id, double price, std::optional<QString> stock = QStringLiteral("100"),
                            const QString &title = QString()) {
    ProductModel made;
    made.id = id;
    made.title = title.isEmpty() ? QStringLiteral("Product %1").arg(id) : title;
    made.price = price;
    made.quantity = std::move(stock);
    made.product_qty_type = QStringLiteral("yes");
    return made;
}

// A cart line as it comes from the back office or from an earlier edit.
inline ProductModel lineOf(ProductModel catalogue, qint64 quantity, std::optional<qint64> cartItemId) {
    catalogue.cartQuantity = quantity;
    catalogue.cartItemId = cartItemId;
    return catalogue;
}

inline AddonModel addon(qint64 id, double price) {
    AddonModel made;
    made.id = id;
    made.title = QStringLiteral("Addon %1").arg(id);
    made.price = price;
    return made;
}
