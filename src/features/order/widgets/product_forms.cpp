/*
 * Creates the state object of a product form, shows the wide or phone page with it as the "form"
 * property, and ties its life to the popup. The functions return the popup's id. An add-on choice
 * comes back by signal and is handed to the order controller here, while the repeat form calls the
 * controller itself and the variation picker is given it when made.
 */
#include "features/order/widgets/product_forms.h"

#include "features/order/controller/order_controller.h"
#include "features/order/widgets/addon_form_state.h"
#include "features/order/widgets/repeat_addon_form_state.h"
#include "features/order/widgets/variation_picker_state.h"
#include "kit/dialogs.h"
#include "kit/registry.h"
#include "kit/units.h"

#include <QVariantMap>

namespace {

// The form's state goes with its popup, however that closes.
int show(QObject *state, const char *wideFile, const char *phoneFile) {
    auto &dialogs = kit::Dialogs::instance();
    const QVariantMap properties{{QStringLiteral("form"), QVariant::fromValue(state)}};
    const int id = kit::Units::instance().tablet()
                       ? dialogs.openDialog(ProductForms::page(wideFile), properties)
                       : dialogs.openBottomSheet(ProductForms::page(phoneFile), properties);
    // The state has no parent, so this connection is what frees it. Being also the context object,
    // it ends the connection when it is deleted.
    QObject::connect(&dialogs, &kit::Dialogs::changed, state, [state, id] {
        // The signal is about the open popups in general, so another one opening or closing also
        // lands here; the state goes only when its own id is no longer listed.
        for (const auto &open : kit::Dialogs::instance().open()) {
            if (open.id == id)
                return;
        }
        // Deletion waits for the event loop, so code still running on the state can finish. A
        // further change before then merely asks again.
        state->deleteLater();
    });
    return id;
}

} // namespace

QUrl ProductForms::page(const char *file) {
    return QUrl(QStringLiteral("qrc:/Valdrin/Order/widgets/") + QLatin1String(file));
}

int ProductForms::openAddonEditor(const ProductModel &product, const std::optional<ProductModel> &line) {
    auto *controller = kit::Registry::instance().find<OrderController>();
    // With a line the limit is asked for that line, otherwise for the product itself; without a
    // controller the stock counts as untracked.
    const qint64 limit = !controller ? OrderController::untrackedStockLimit
                         : line      ? controller->getMaxAvailableForCartItem(*line)
                                     : controller->getMaxAvailableForCartItem(product);
    auto *form = new AddonFormState(product, line, limit);
    QObject::connect(form, &AddonFormState::choiceSubmitted, form, [form] {
        // Looked up again on submission, since the form can stay open long after the pointer above
        // was fetched.
        auto *order = kit::Registry::instance().find<OrderController>();
        const auto &choice = form->submitted();
        if (!order || !choice)
            return;
        // The line kept by the form decides between changing that line and adding a new one.
        if (form->cartItem())
            order->updateCartItemAddons(choice->addonIds, choice->addonQtys, *form->cartItem(),
                                        choice->quantity, choice->note);
        else
            order->addToCartWithAddons(choice->addonIds, choice->addonQtys, form->product(), choice->quantity,
                                       choice->note);
    });
    return show(form, "TabletAddonDialog.qml", "MobileAddonSheet.qml");
}

int ProductForms::openRepeatChoice(const ProductModel &product) {
    return show(new RepeatAddonFormState(product), "TabletRepeatAddonDialog.qml",
                "MobileRepeatAddonSheet.qml");
}

int ProductForms::openVariationPicker(const ProductModel &product, const std::optional<ProductModel> &line) {
    auto *engine = kit::Registry::instance().find<OrderController>();
    auto *picker = new VariationPickerState(product, line.has_value(), line, engine);
    const int id = show(picker, "TabletGarmentVariationDialog.qml", "MobileGarmentVariationSheet.qml");
    // Connected after show because the handler needs the popup's id. Closing the popup then
    // removes the id from the open list, which frees the picker.
    QObject::connect(picker, &VariationPickerState::closeRequested, picker,
                     [id] { kit::Dialogs::instance().close(id); });
    return id;
}
