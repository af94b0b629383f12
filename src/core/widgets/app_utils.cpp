/*
 * Turns back-office date and add-on texts into display form, and opens or carries out the logout
 * and store-switch confirmations. A date text is cleaned, tried as ISO and then against the known
 * layouts, and written in the asked pattern with English names. An add-on text is read as a JSON
 * list or map by its first character, and as markup when that yields no line. Input that cannot be
 * read comes back as text instead of raising an error. The confirming functions start a coroutine
 * and return without waiting for it.
 */
#include "core/widgets/app_utils.h"

#include "core/json_fields/json_fields.h"
#include "core/services/session_service.h"
#include "core/services/sign_out_handler.h"
#include "core/utils/date_pattern.h"
#include "core/widgets/widgets_log.h"
#include "kit/dialogs.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/units.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

using json_fields::Json;

// One locale serves both reading and writing, so month and am/pm names do not depend on the
// interface language.
const QLocale &english() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// An ISO-8601 date-time with at least hours and minutes; without an offset it is local time.
QDateTime readIso(const QString &text) {
    // Groups 1 to 5 are the date, hour and minute, 6 and 7 the optional seconds and fraction, 8 a
    // Z, and 9 to 11 the offset's sign, hours and minutes. The code below goes by these numbers,
    // so a new capturing group must not shift them.
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2}))"
                       R"((?::(\d{2})(?:[.,](\d+))?)? ?(?:([zZ])|([+-])(\d{2})(?::?(\d{2}))?)?$)"));
    const auto match = iso.match(text);
    if (!match.hasMatch())
        return {};
    // A group that took no part in the match is empty and reads as 0, which covers missing seconds
    // and missing offset minutes.
    auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // The fraction is cut or padded to three digits: "5" becomes 500 ms, "123456" becomes 123 ms,
    // and none becomes 0.
    const int millis = match.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time(number(4), number(5), number(6), millis);
    if (!date.isValid() || !time.isValid())
        return {};
    if (match.hasCaptured(8))
        return QDateTime(date, time, Qt::UTC);
    if (!match.hasCaptured(9))
        return QDateTime(date, time, Qt::LocalTime);
    const int hours = number(10);
    const int minutes = number(11);
    if (hours > 23 || minutes > 59)
        return {};
    // The clock time is first taken as if it were UTC, then the offset is subtracted: 12:00 with
    // +03:00 gives 10800 seconds and so 09:00 UTC, while -03:00 gives 15:00 UTC.
    const int offset = (hours * 3600 + minutes * 60) * (match.captured(9) == u"-" ? -1 : 1);
    return QDateTime(date, time, Qt::UTC).addSecs(-offset);
}

// Texts with their own offset are read as they are; the rest are UTC times.
QDateTime readInstant(const QString &cleaned) {
    // The date has hyphens of its own, so a minus counts as an offset only with four digits at the
    // very end, as in -0330 or -03:30.
    static const QRegularExpression trailingOffset(QStringLiteral(R"(\-\d{2}:?\d{2}$)"));
    QDateTime moment;
    if (cleaned.contains(u'Z') || cleaned.contains(u'+') || trailingOffset.match(cleaned).hasMatch())
        moment = readIso(cleaned);
    else
        moment = readIso(QString(cleaned).replace(u' ', u'T') + u'Z');
    return moment.isValid() ? moment.toLocalTime() : QDateTime();
}

// The layouts the back office and the receipts have used, read as local time.
QDateTime readKnownLayout(const QString &cleaned) {
    // Converted once, on first use. The result of the conversion is taken unchecked, so a pattern
    // added here must be one that readingFormat accepts. The first layout that fits wins.
    static const QStringList formats = [] {
        const QStringList patterns = {
            QStringLiteral("dd/MMM/yyyy hh:mm:ss a"),  QStringLiteral("dd/MMM/yyyy hh:mm a"),
            QStringLiteral("dd/MMM/yyyy HH:mm:ss"),    QStringLiteral("dd/MMM/yyyy HH:mm"),
            QStringLiteral("dd MMM yyyy, hh:mm:ss a"), QStringLiteral("dd MMM yyyy, hh:mm a"),
            QStringLiteral("dd MMM yyyy hh:mm:ss a"),  QStringLiteral("dd MMM yyyy hh:mm a"),
            QStringLiteral("dd-MMM-yyyy hh:mm:ss a"),  QStringLiteral("dd-MMM-yyyy hh:mm a"),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"),     QStringLiteral("yyyy-MM-dd hh:mm:ss a"),
        };
        QStringList qtFormats;
        for (const QString &pattern : patterns)
            qtFormats.append(date_pattern::readingFormat(pattern).value());
        return qtFormats;
    }();
    for (const QString &format : formats) {
        const QDateTime moment = english().toDateTime(cleaned, format);
        if (moment.isValid())
            return moment;
    }
    return {};
}

// A null under the first key counts as absent, but an empty text there does not and hides the
// second key.
const Json &firstPresent(const Json &object, const char *key, const char *otherKey) {
    const Json &value = json_fields::member(object, key);
    return value.is_null() ? json_fields::member(object, otherKey) : value;
}

// Text that is not a JSON array gives no lines, which sends parseAddonText on to the markup
// reader.
QStringList addonListLines(const QString &text) {
    const auto parsed = json_fields::parse(text);
    if (!parsed || !parsed->is_array())
        return {};
    QStringList lines;
    for (const Json &addon : *parsed) {
        if (!addon.is_object())
            continue;
        const Json &title = firstPresent(addon, "title", "name");
        const QString name = title.is_null() ? QString() : json_fields::textForm(title);
        const Json &priceValue = firstPresent(addon, "price", "amount");
        // A price that cannot be read, or is not finite, counts as 0, so the add-on still gets its
        // line.
        double price = json_fields::decimal(priceValue).value_or(0);
        if (!std::isfinite(price))
            price = 0;
        const Json &quantityValue = firstPresent(addon, "qty", "quantity");
        // Without a readable quantity the add-on counts once; an explicit 0 or a negative number
        // drops it below.
        const qint64 quantity = json_fields::wholeNumber(quantityValue).value_or(1);
        if (name.isEmpty() || quantity < 1)
            continue;
        lines.append(name + QStringLiteral(" (") + json_fields::fixed(price, 3) + QStringLiteral(" X ") +
                     QString::number(quantity) + u')');
    }
    return lines;
}

// Entries whose value is null or has an empty text form are left out, so no key stands there
// without a value.
QStringList addonMapLines(const QString &text) {
    const auto parsed = json_fields::parse(text);
    if (!parsed || !parsed->is_object())
        return {};
    QStringList lines;
    for (const auto &[key, value] : parsed->items()) {
        if (value.is_null())
            continue;
        const QString valueText = json_fields::textForm(value);
        if (!valueText.isEmpty())
            lines.append(json_fields::toQString(key) + QStringLiteral(": ") + valueText);
    }
    return lines;
}

QStringList markupLines(const QString &text) {
    static const QRegularExpression lineBreak(QStringLiteral(R"(<br\s*/?>)"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList lines;
    // Tags go before the entities are decoded; the other way round, an escaped "&lt;b&gt;" would
    // turn into a tag and vanish. Empty pieces are dropped, so "A<br><br/>B" gives the two lines A
    // and B.
    for (QString piece : text.split(lineBreak)) {
        piece.remove(tag)
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        piece = piece.trimmed();
        if (!piece.isEmpty())
            lines.append(piece);
    }
    return lines;
}

} // namespace

// Taking the shorter side keeps the answer the same when the screen turns: 1280 by 800 and 800 by
// 1280 are both judged by 800.
bool AppUtils::isTablet(qreal width, qreal height) {
    return kit::Units::isTabletSide(std::min(width, height));
}

QString AppUtils::formatDateTime(const QString &input, const QString &pattern) {
    if (input.isEmpty())
        return QString();
    // Undoes JSON-escaped slashes, as in "01\/May\/2024". This form is kept apart from the cleaned
    // one because it is the answer when the pattern cannot be converted.
    const QString slashed = QString(input).replace(QStringLiteral("\\/"), QStringLiteral("/"));
    const QString cleaned = QString(slashed).remove(u'\\').trimmed();
    // The order decides the time zone: "2024-05-01 10:00:00" fits both readers, and is UTC to this
    // one but local time to the next.
    QDateTime moment = readInstant(cleaned);
    if (!moment.isValid())
        moment = readKnownLayout(cleaned);
    if (!moment.isValid())
        return cleaned;
    const auto format = date_pattern::writingFormat(pattern, moment);
    if (!format)
        return slashed;
    return english().toString(moment, *format);
}

QString AppUtils::formatDateTimeForDisplay(const QString &input) {
    const QString text = formatDateTime(input, QStringLiteral("dd MMM yyyy, hh:mm:ss a"));
    if (text.isEmpty())
        return QString();
    // U+202A opens a left-to-right embedding and U+202C ends it. They belong together, or the
    // direction would run on into the text that follows. An empty text is returned without them,
    // so it still tests as empty.
    return QChar(0x202A) + text + QChar(0x202C);
}

QStringList AppUtils::parseAddonText(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QStringList lines;
    if (trimmed.startsWith(u'['))
        lines = addonListLines(trimmed);
    else if (trimmed.startsWith(u'{'))
        lines = addonMapLines(trimmed);
    // Text that merely starts like JSON, such as "[extra] hot", fails to parse and still comes out
    // as a plain line.
    return lines.isEmpty() ? markupLines(trimmed) : lines;
}

void AppUtils::showLogoutDialog() {
    kit::Dialogs::instance().openDialog(QUrl(QStringLiteral("qrc:/Valdrin/Core/widgets/LogoutDialog.qml")));
}

void AppUtils::showSwitchStoreDialog() {
    kit::Dialogs::instance().openDialog(
        QUrl(QStringLiteral("qrc:/Valdrin/Core/widgets/SwitchStoreDialog.qml")));
}

void AppUtils::confirmLogout() {
    // The cart engine owns the sign-out; without it the confirmation only closes.
    auto *owner = kit::Registry::instance().findImplementation<SignOutHandler>();
    if (!owner) {
        qCInfo(lcWidgets).noquote()
            << "No sign-out handler is registered; the logout confirmation only closes.";
        return;
    }
    kit::spawn(owner->logout(), QStringLiteral("Logout Error: "));
}

// Starts switchStore on its own; C++ callers that need to know when it has finished await
// switchStore instead.
void AppUtils::confirmSwitchStore() {
    kit::spawn(switchStore(), QStringLiteral("Switch Store Error: "));
}

void AppUtils::setStoreSignOut(std::function<QCoro::Task<void>()> signOut) {
    SessionService::setStoreSignOut(std::move(signOut));
}

QCoro::Task<void> AppUtils::switchStore() {
    co_await SessionService::leaveStore();
}
