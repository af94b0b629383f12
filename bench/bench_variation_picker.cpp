// The variation picker on the wide order screen rendered offscreen, over a catalogue of 5,000
// variations of which one product holds 600 (20 colours × 30 sizes): a tap on that product's card until
// the picker's first frame, and a size tap until the next frame (median of 50), each beside an empty
// dialog's first frame and an empty frame of the same window. Every back-office call goes to the fake
// back office on 127.0.0.1.
#include "core/utils/app_routes.h"
#include "features/order/widgets/product_form_dialogs.h"
#include "frame_timing.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "medians.h"
#include "order_screen_window.h"
#include "window_bench_main.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times two taps in a real order window: one that opens the variation picker, and one that picks a
// size inside it. A generated catalogue is loaded into the window, and each tap is clocked from
// just before the click until the resulting frame. Every sample is paired with a floor sample, an
// empty dialog or an empty frame, taken right after it so that both see similar machine load. Both
// benchmarks expect to start with no dialog open, and so close theirs when they finish measuring.
constexpr int colourCount = 20;
constexpr int sizeCount = 30;
constexpr int catalogueVariations = 5000;
constexpr int variationsPerOtherProduct = 10;
constexpr int sizeTaps = 50;
constexpr qint64 colourAttribute = 1;
constexpr qint64 sizeAttribute = 2;

// Colour and size are zero-based indexes. The value ids 100 + colour and 200 + size must match
// those that garment() gives its attribute values, since they tie a variation to its choices.
// Every third id has an offer price; 0 stands for none.
GarmentVariationModel variationOf(qint64 id, qint64 colour, qint64 size, qint64 stock) {
    GarmentVariationModel made;
    made.variationId = id;
    made.sku = QStringLiteral("SKU-%1").arg(id);
    made.price = 12.5;
    made.offerPrice = id % 3 == 0 ? 9.75 : 0;
    made.quantity = stock;
    made.stockStatus = stock > 0 ? QStringLiteral("in_stock") : QStringLiteral("out_of_stock");
    made.productQtyType = QStringLiteral("yes");
    made.attributes = {
        VariationAttributeModel{colourAttribute, "Color", 100 + colour,
                                QStringLiteral("Colour %1").arg(colour)},
        VariationAttributeModel{sizeAttribute, "Size", 200 + size, QStringLiteral("Size %1").arg(size)}};
    return made;
}

// A garment as the back office lists it: its attributes with their values, then its variations.
ProductModel garment(qint64 id, int colours, int sizes, qint64 firstVariationId) {
    ProductModel made;
    made.id = id;
    made.title = QStringLiteral("Garment %1").arg(id);
    made.title_ar = QStringLiteral("ملابس %1").arg(id);
    made.price = 12.5;
    made.quantity = QStringLiteral("100");
    made.product_qty_type = QStringLiteral("yes");
    made.product_item_type = QStringLiteral("variation");
    AttributeModel colour{colourAttribute, "Color", 0, 1, {}};
    // The multiple of 0x102030 is wrapped and padded to six hex digits: index 0 gives #102030,
    // while index 15 passes the limit and gives #020301. The ids leave room for 100 colours before
    // they would run into the size ids.
    for (int c = 0; c < colours; ++c)
        colour.values.append(AttributeValueModel{
            100 + c, QStringLiteral("Colour %1").arg(c),
            QStringLiteral("#%1").arg(0x102030 * (c + 1) % 0xFFFFFF, 6, 16, QLatin1Char('0')), 0, 1});
    AttributeModel size{sizeAttribute, "Size", 0, 1, {}};
    for (int s = 0; s < sizes; ++s)
        size.values.append(AttributeValueModel{200 + s, QStringLiteral("Size %1").arg(s),
                                               QStringLiteral("Size %1").arg(s), 0, 1});
    made.attributes = {colour, size};
    qint64 next = firstVariationId;
    // Ids run through all sizes of one colour before the next: in the large product, colour 1 size
    // 0 is id 31 with stock 7. The stock formula spreads values from 0 to 10, so some variations
    // are out of stock, such as colour 0 with sizes 0, 11 and 22.
    for (int c = 0; c < colours; ++c)
        for (int s = 0; s < sizes; ++s, ++next)
            made.variations.append(variationOf(next, c, s, (c * 7 + s * 3) % 11));
    return made;
}

// The large product must stay first, because the size benchmark opens the product at index 0. The
// rest is (5,000 − 600) / 10 = 440 products of 2 colours × 5 sizes. Their variation ids start at
// 1000, clear of 1–600, and step by a literal 10 that must follow variationsPerOtherProduct if
// that changes.
QList<ProductModel> catalogue() {
    QList<ProductModel> products{garment(1, colourCount, sizeCount, 1)};
    const int others = (catalogueVariations - colourCount * sizeCount) / variationsPerOtherProduct;
    for (int index = 0; index < others; ++index)
        products.append(garment(2 + index, 2, variationsPerOtherProduct / 2, 1000 + index * 10));
    return products;
}

struct Screen : OrderScreenWindow {
    // Deletes the directory when destroyed, so it is a member and lives as long as the URL of the
    // dialog file inside it is in use.
    QTemporaryDir folder;
    QUrl emptyDialog;

    Screen() {
        order->setProductDialogs(std::make_unique<ProductFormDialogs>());
        // A dialog of the picker's width with nothing in it.
        QFile page(folder.filePath(QStringLiteral("EmptyDialog.qml")));
        if (page.open(QIODevice::WriteOnly))
            page.write("import QtQuick\nItem { objectName: \"emptyDialog\"; property int dialogId: -1; "
                       "implicitWidth: 640; implicitHeight: 600 }\n");
        emptyDialog = QUrl::fromLocalFile(page.fileName());
        order->products()->setItems(catalogue());
        kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
    }

    // The whole title is compared, so "Garment 10" does not match. Returns null when the card is
    // not among the visible items, which callers must check.
    QQuickItem *bigCard() {
        for (auto *candidate : screen.visibleItems(QStringLiteral("productCard")))
            if (candidate->property("title").toString() == QLatin1String("Garment 1"))
                return candidate;
        return nullptr;
    }

    // Milliseconds from `open` until the frame that shows the item called `name`.
    double untilShown(const std::function<void()> &open, const QString &name) {
        // The clock starts before the action, so handling the click and building the dialog count
        // as well as drawing it.
        QElapsedTimer clock;
        clock.start();
        open();
        return untilFrameShowing(
            window, clock, [&] { return screen.shown(name); }, 5000);
    }
};

void BM_CardTapToPickerFrame(benchmark::State &state) {
    Screen &shown = sharedWindow<Screen>();
    QTRY_VERIFY(shown.screen.shown(QStringLiteral("tabletOrderView")));
    shown.screen.settle();
    QQuickItem *card = shown.bigCard();
    if (!card) {
        state.SkipWithError("no card of the 600-variation product on screen");
        return;
    }
    // Mouse events need window coordinates, so the point is mapped from the card to the scene. It
    // is worked out once and reused, which relies on the card being in the same place after every
    // dialog is closed.
    const QPoint centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 3)).toPoint();
    std::vector<double> pickerTimes;
    std::vector<double> emptyTimes;
    for (auto _ : state) {
        const double picker =
            shown.untilShown([&] { QTest::mouseClick(shown.window, Qt::LeftButton, {}, centre); },
                             QStringLiteral("tabletGarmentVariationDialog"));
        pickerTimes.push_back(picker);
        // Manual time is given in seconds, hence the division. Only the picker's time goes in; the
        // empty dialog is reported separately.
        state.SetIterationTime(picker / 1000);
        // The picker must be gone and the window at rest before the empty dialog is timed, or
        // leftover work would be counted in the floor. The same is done again before the next tap.
        kit::Dialogs::instance().reset();
        shown.screen.settle();
        emptyTimes.push_back(shown.untilShown([&] { kit::Dialogs::instance().openDialog(shown.emptyDialog); },
                                              QStringLiteral("emptyDialog")));
        kit::Dialogs::instance().reset();
        shown.screen.settle();
    }
    reportBesideFloor(state, {"picker_first_frame_ms", "empty_dialog_frame_ms", "ratio_to_empty_dialog"},
                      pickerTimes, emptyTimes, 100);
}
BENCHMARK(BM_CardTapToPickerFrame)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_SizeTapToFrame(benchmark::State &state) {
    Screen &shown = sharedWindow<Screen>();
    QTRY_VERIFY(shown.screen.shown(QStringLiteral("tabletOrderView")));
    // Opens the picker directly from the first product, because the card tap is not what is
    // measured here.
    shown.order->handleProductAction(shown.order->products()->at(0));
    QTRY_VERIFY(shown.screen.shown(QStringLiteral("tabletGarmentVariationDialog")));
    shown.screen.settle();
    QQuickItem *dialog = shown.screen.item(QStringLiteral("tabletGarmentVariationDialog"));
    std::vector<double> tapTimes;
    std::vector<double> emptyTimes;
    for (auto _ : state) {
        for (int tap = 0; tap < sizeTaps; ++tap) {
            // The first two sizes in turn; the cards are made again after each pick, so look again.
            const QList<QQuickItem *> cards = shown.screen.visibleItems(QStringLiteral("sizeCard"), dialog);
            QQuickItem *target = nullptr;
            // Taking the first size that is in stock and not yet selected makes the taps
            // alternate: once the first is selected the second is taken, then the first again.
            // Each tap thus changes the selection.
            for (QQuickItem *card : cards)
                if (!card->property("selected").toBool() && !card->property("outOfStock").toBool()) {
                    target = card;
                    break;
                }
            if (!target) {
                state.SkipWithError("no size to pick");
                return;
            }
            const QPoint centre =
                target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
            // Started only after the card has been found and its position mapped, so the search is
            // not part of the tap's time.
            QElapsedTimer clock;
            clock.start();
            QTest::mouseClick(shown.window, Qt::LeftButton, {}, centre);
            tapTimes.push_back(untilNextFrame(shown.window, clock));
            emptyTimes.push_back(emptyFrameMs(shown.window));
        }
        // One iteration covers all 50 taps and reports their median, which a few slow frames
        // hardly move. The registration below therefore fixes the count at 1.
        state.SetIterationTime(median(tapTimes) / 1000);
    }
    kit::Dialogs::instance().reset();
    reportBesideFloor(state, {"size_tap_to_frame_ms", "empty_frame_ms", "ratio_to_empty_frame"}, tapTimes,
                      emptyTimes, 16);
}
BENCHMARK(BM_SizeTapToFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
    return runWindowBenchmarks<Screen>(argc, argv);
}
