/*
 * Decides the product form screen's layout and input details from its arguments alone, apart from
 * previewSource(), which also looks at the local disk. That function tries the kinds of picture
 * address in turn and takes the first that fits.
 */
#include "features/inventory/controller/product_form_screen_rules.h"

#include "core/utils/typed_number.h"
#include "features/order/models/product_model.h"

#include <QByteArray>
#include <QFileInfo>
#include <QUrl>

namespace product_form_screen {

// The limits belong to the narrower form: exactly 700 gives two lines and exactly 420 is stacked.
AddonRowBand addonRowBand(double width) {
    if (width > 700)
        return AddonRowBand::OneLine;
    if (width > 420)
        return AddonRowBand::TwoLines;
    return AddonRowBand::Stacked;
}

QString numberInput(const QString &typed) {
    return typed_number::normalised(typed);
}

namespace {

bool decodesAsBase64(const QString &dataAddress) {
    // Takes what follows the last comma; without a comma the whole text is tried.
    const QByteArray encoded = dataAddress.mid(dataAddress.lastIndexOf(QLatin1Char(',')) + 1).toLatin1();
    // The abort option makes a stray character fail the decoding instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    return decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok && !decoded.decoded.isEmpty();
}

} // namespace

QString previewSource(const QString &path, const QString &base) {
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://")))
        return path;
    if (path.startsWith(QLatin1String("data:")) && decodesAsBase64(path))
        return path;
    if (QFileInfo(path).isFile())
        return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
    // A temporary product lends its own address completion, so the preview follows the same rule
    // as stored pictures.
    ProductModel relative;
    relative.image = path;
    return relative.getFullImageUrl(base).value_or(QString());
}

} // namespace product_form_screen
