/*
 * Plays the back office of two demo stores, a café and a boutique, by installing responders on a
 * FakeBackOffice and filling them from JSON fixtures. Requests are assigned to a store by their
 * x-tenant header. Several routes wrap the responder that already answers the same path, so the
 * order of the calls in open matters. Open carts belong to FakeOrderBackOffice; syncedHistory
 * copies them into m_history, which the order lists, details, exports and reports read. Saving or
 * deleting products ends with refreshCartCatalogue, which hands the joined product lists to the
 * carts.
 */
#include "support/demo_shop.h"

#include "support/spreadsheet_file.h"
#include "support/test_pictures.h"
#include "support/text_pdf_file.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <string_view>

namespace {

using Json = DemoShop::Json;
using Reply = FakeBackOffice::Reply;

const QString mobile = QStringLiteral("/pos/api/mobile/");
// The website the fixtures name, served by the fake in its place.
const QByteArray fixtureWebsite = "https://demo-cafe.example.test";
// Order history is really cut into pages of this size; the product list only reports the number,
// since it sends its whole result at once.
constexpr int pageSize = 20;

// Parsing runs with exceptions turned off, so malformed text comes back as a discarded value. A
// file that cannot be opened and one that is not JSON both end as nullopt with a warning.
std::optional<Json> readJson(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "DemoShop: cannot read" << path;
        return std::nullopt;
    }
    Json parsed = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (parsed.is_discarded()) {
        qWarning().noquote() << "DemoShop:" << path << "is not JSON";
        return std::nullopt;
    }
    return parsed;
}

// Gives a JSON value as plain text: a string without its quotes, null as an empty text, and
// anything else as its JSON form, so 12 becomes "12". Fixtures and requests may hold an id as a
// number or as text, and comparing through this function makes the two equal.
QString textOf(const Json &value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}

double amountOf(const Json &value) {
    return value.is_number() ? value.get<double>() : textOf(value).toDouble();
}

// Amounts travel as text with exactly three decimals: 2.5 becomes "2.500".
std::string money(double amount) {
    return QString::number(amount, 'f', 3).toStdString();
}

// The back office's time stamps: UTC with microseconds.
std::string stamp(const QDateTime &at) {
    // The conversion to UTC has to come first, since the Z is literal text and not computed. All
    // parts have a fixed width, so comparing two stamps as text also orders them by time;
    // historyOrders sorts that way.
    return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z")).toStdString();
}

// A request's arguments: its JSON body, or its query for a GET.
Json argumentsOf(const FakeBackOffice::Request &request) {
    // A missing body, or one that is not an object, counts as no arguments. Query items only fill
    // keys the body lacks, so the body wins when both name the same key. Values from the query are
    // text, which is why the readers go through textOf.
    Json arguments = request.json().value_or(Json::object());
    if (!arguments.is_object())
        arguments = Json::object();
    for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
        if (!arguments.contains(key.toStdString()))
            arguments[key.toStdString()] = value.toStdString();
    return arguments;
}

const QByteArray spreadsheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// The first and last day a filter asks for, both included.
struct Days {
    QDate first;
    QDate last;
    bool holds(const QDate &day) const { return day >= first && day <= last; }
};

// The days of "dd/MMM/yyyy to dd/MMM/yyyy" (English months), as the filters send them; none for a
// text that names no day.
std::optional<Days> daysOf(const QString &range) {
    // The locale is fixed so that the month names are read as English whatever language the
    // machine uses.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QStringList ends = range.split(QStringLiteral(" to "));
    const QDate first = english.toDate(ends.value(0).trimmed(), QStringLiteral("dd/MMM/yyyy"));
    // A text without " to " splits into one piece, which then serves as both ends and makes a
    // period of a single day.
    const QDate last = english.toDate(ends.value(ends.size() - 1).trimmed(), QStringLiteral("dd/MMM/yyyy"));
    // One unreadable end drops the whole period, and the callers treat that as no limit on the
    // days.
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    return Days{first, last};
}

QDateTime localTimeOf(const Json &item) {
    // Stamps are kept in UTC but days are judged in local time. An order stamped 23:30 UTC belongs
    // to the next day where the clock is two hours ahead.
    return QDateTime::fromString(textOf(item.value("created_at", Json())), Qt::ISODateWithMs).toLocalTime();
}

QDate dayOf(const Json &item) {
    return localTimeOf(item).date();
}

// The orders' own "table_qr" is what the filters call "menus".
bool fromMatches(const QString &filter, const QString &from) {
    // An empty filter and "all" let everything through. Otherwise the names must be equal, except
    // that "menus" and "table_qr" match each other in either direction; salesReport uses this to
    // group orders as well as to filter them.
    if (filter.isEmpty() || filter == QLatin1String("all"))
        return true;
    const auto menuLike = [](const QString &value) {
        return value == QLatin1String("menus") || value == QLatin1String("table_qr");
    };
    return filter == from || (menuLike(filter) && menuLike(from));
}

// Whether a day falls in the period a report request asks for ("filter_by" and its days).
bool inReportPeriod(const QDate &day, const Json &body) {
    // A missing or unknown "filter_by" falls through to the last line and puts no limit on the
    // day.
    const QString filter = textOf(body.value("filter_by", Json()));
    const QDate today = QDate::currentDate();
    if (filter == QLatin1String("today"))
        return day == today;
    if (filter == QLatin1String("yesterday"))
        return day == today.addDays(-1);
    // Today and the six days before it: the day seven days ago is left out by the strict
    // comparison, and so are future days.
    if (filter == QLatin1String("weekly"))
        return day > today.addDays(-7) && day <= today;
    // The current calendar month, not the last thirty days.
    if (filter == QLatin1String("monthly"))
        return day.year() == today.year() && day.month() == today.month();
    if (filter == QLatin1String("range")) {
        const auto days = daysOf(textOf(body.value("dates", Json())));
        // A range that cannot be read limits nothing instead of hiding every order.
        return !days || days->holds(day);
    }
    if (filter == QLatin1String("custom_datetime")) {
        // "yyyy/MM/dd 12:00": only the days count.
        const auto dayIn = [&body](const char *key) {
            // The first ten characters are exactly the date part, so the time behind it never
            // reaches the parser.
            return QDate::fromString(textOf(body.value(key, Json())).left(10), QStringLiteral("yyyy/MM/dd"));
        };
        const QDate first = dayIn("from_datetime");
        // Without a readable last day the period is the first day alone; without a readable first
        // day the next line accepts every day.
        const QDate last = dayIn("to_datetime").isValid() ? dayIn("to_datetime") : first;
        return !first.isValid() || (day >= first && day <= last);
    }
    return true;
}

// "K-Net", "k-net" and "Knet" are one pay mode.
QString lettersOf(const QString &name) {
    QString letters;
    // Digits are kept along with letters, so two modes that differ only in a number stay apart.
    for (const QChar letter : name)
        if (letter.isLetterOrNumber())
            letters += letter.toLower();
    return letters;
}

// The add-ons of a line as the back office lists them: name, price and quantity of each, so that a
// receipt printed again shows the quantities sold.
std::string addonTextOf(const FakeOrderBackOffice::Line &line, const Json &product) {
    // The two comma-separated lists run in parallel. With ids "4,7" and quantities "2", add-on 4
    // was sold twice and add-on 7, having no quantity of its own, counts once.
    const QStringList ids = line.addonIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList quantities = line.addonQtys.split(QLatin1Char(','), Qt::SkipEmptyParts);
    Json addons = Json::array();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // The names and prices come from the product's own offers, so an id that the product does
        // not offer is left out. An unknown product arrives as null and offers nothing.
        for (const Json &offered :
             product.is_object() ? product.value("addons", Json::array()) : Json::array())
            if (textOf(offered.value("addons_id", Json())) == ids.at(i))
                addons.push_back({{"title", offered.value("addons_name", Json(""))},
                                  {"price", amountOf(offered.value("addons_amount", Json()))},
                                  {"qty", i < quantities.size() ? quantities.at(i).toLongLong() : 1}});
    }
    // A line without add-ons gives an empty text, not "[]".
    return addons.empty() ? std::string() : addons.dump();
}

// A picture for each path, its colour taken from the path, so that two products look apart.
QByteArray pictureFor(const QString &path) {
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5);
    // The digest's first byte, 0 to 255, is stretched over the hues 0 to 359: 128 gives 128 * 359
    // / 255 = 180. The cast is needed because char may be signed, and a byte above 127 would then
    // give a negative hue.
    const QColor colour = QColor::fromHsv(quint8(digest.at(0)) * 359 / 255, 90, 235);
    return testing_support::pngBytes({96, 96}, colour);
}

} // namespace

// The responders that open installs capture this, so the shop must stay alive, at the same
// address, for as long as the office may answer requests.
DemoShop::DemoShop(FakeBackOffice &office)
    : m_office(office)
    , m_orders(std::make_unique<FakeOrderBackOffice>(office)) {}

DemoShop::~DemoShop() = default;

// Everything that can fail runs first and stops at the first failure; the remaining calls only
// install routes over data already loaded. Returning false does not take back routes installed
// before the failure.
bool DemoShop::open(const QString &fixturesDirectory, const QString &stateFile) {
    const QString dir = QDir(fixturesDirectory).absolutePath() + QLatin1Char('/');
    // The order carries dependencies: the payment sources must be known before readHistory, which
    // looks up pay modes and source names, and the catalogue before serveTables, which passes the
    // café's products on.
    if (!m_office.loadFixtures(dir) || !serveStoreFromLoopback(m_office, dir) || !readCatalogue(dir) ||
        !servePaymentSources(dir) || !readHistory(dir) || !serveTables(dir))
        return false;
    m_orders->setDraftsStayOpen(true);
    // Looks through the history, the tables and the carts for the highest number in use, so it can
    // only run once those are loaded.
    numberOrdersOn(stateFile);
    servePayments();
    serveProducts(dir);
    serveInventory();
    // Wraps the "loadcart" responder that serveTables has already wrapped, so the carts of tables
    // get their variations filled in too.
    serveCartVariations();
    serveAddons();
    serveHistory();
    serveReports(dir);
    serveTranslations();
    return true;
}

bool DemoShop::serveStoreFromLoopback(FakeBackOffice &office, const QString &dir) {
    return serveSignIn(office, dir) && servePictures(office, dir);
}

bool DemoShop::serveSignIn(FakeBackOffice &office, const QString &dir) {
    // Reads one fixture as bytes; a file that cannot be read gives nullopt with a warning, which
    // makes the sign-in set-up fail.
    const auto read = [&](const QString &file) -> std::optional<QByteArray> {
        QFile body(dir + file);
        if (!body.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "DemoShop: cannot read" << body.fileName();
            return std::nullopt;
        }
        // Each mention of the fixtures' website becomes the fake's own address, so links inside
        // the replies lead back to it.
        return body.readAll().replace(fixtureWebsite, office.baseUrl().toUtf8());
    };
    for (const auto &[path, file] :
         QList<QPair<QString, QString>>{{QStringLiteral("/api/v1/login"), QStringLiteral("login.json")},
                                        {QStringLiteral("/api/v1/me"), QStringLiteral("me.json")}}) {
        const auto text = read(file);
        if (!text)
            return false;
        office.script("POST", path, Reply::text(*text, "application/json"));
    }
    const auto cafe = read(QStringLiteral("store_login.json"));
    if (!cafe)
        return false;
    // Parsed from the café's text after the address was replaced, so the boutique's copy points at
    // the fake as well.
    Json boutique = Json::parse(cafe->toStdString(), nullptr, false);
    if (!boutique.is_object()) {
        qWarning().noquote() << "DemoShop: store_login.json is not a JSON object";
        return false;
    }
    // The boutique signs in like the café, as a store of the garments plan.
    boutique["access_token"] = "demo-boutique-token";
    boutique["tenant_slug"] = boutiqueSlug;
    boutique["pos_plan_category"] = "garments";
    boutique["get_options"]["site_name"] = "Demo Boutique";
    boutique["get_options"]["plan_tableqr"] = "0";
    const QByteArray boutiqueText = QByteArray::fromStdString(boutique.dump());
    // The texts are captured by value because the responders outlive this function's locals.
    for (const QString &path :
         {mobile + QStringLiteral("login-by-master"), mobile + QStringLiteral("sso-login")})
        office.respond("POST", path, [cafe = *cafe, boutiqueText](const Request &request) {
            const Json body = request.json().value_or(Json::object());
            // Only a body that is an object with the boutique's slug opens the boutique; a missing
            // body or any other slug gets the café.
            const bool toBoutique = body.is_object() && body.value("slug", Json()) == Json(boutiqueSlug);
            return Reply::text(toBoutique ? boutiqueText : cafe, "application/json");
        });
    return true;
}

bool DemoShop::servePictures(FakeBackOffice &office, const QString &dir) {
    // Finds every quoted value that begins with uploads/ and captures it without the quotes, so
    // that "uploads/a.png" is served at /uploads/a.png.
    const QRegularExpression picture(QStringLiteral("\"(uploads/[^\"]+)\""));
    for (const QFileInfo &file : QDir(dir).entryInfoList({QStringLiteral("*.json")})) {
        QFile json(file.filePath());
        if (!json.open(QIODevice::ReadOnly))
            return false;
        auto found = picture.globalMatch(QString::fromUtf8(json.readAll()));
        while (found.hasNext()) {
            const QString path = QLatin1Char('/') + found.next().captured(1);
            // A path named in several files is simply set again with the same picture, since the
            // colour depends on the path alone.
            office.script("GET", path, Reply::text(pictureFor(path), "image/png"));
        }
    }
    return true;
}

// Both files must be readable and hold their list. The contains check is also false for JSON that
// is not an object, so such a file ends as nullopt too.
std::optional<DemoShop::Store> DemoShop::readStore(const QString &products, const QString &categories) {
    const auto page = readJson(products);
    const auto listed = readJson(categories);
    if (!page || !page->contains("products") || !listed || !listed->contains("categories"))
        return std::nullopt;
    return Store{(*page)["products"], (*listed)["categories"]};
}

bool DemoShop::readCatalogue(const QString &dir) {
    auto cafe =
        readStore(dir + QStringLiteral("products_page1.json"), dir + QStringLiteral("categories.json"));
    auto boutique = readStore(dir + QStringLiteral("boutique_products.json"),
                              dir + QStringLiteral("boutique_categories.json"));
    // Neither store is replaced until both have been read, so a failure leaves the members as they
    // were.
    if (!cafe || !boutique)
        return false;
    m_cafe = std::move(*cafe);
    m_boutique = std::move(*boutique);
    refreshCartCatalogue();
    return true;
}

// The café is the fallback for a missing or unknown tenant header. A reference is returned, so
// what callers change in it lasts for later requests.
DemoShop::Store &DemoShop::storeOf(const Request &request) {
    return request.header("x-tenant") == boutiqueSlug ? m_boutique : m_cafe;
}

// Looks through the café first, so its product wins if both stores use the same id. The pointer
// leads into a store's list and must not be kept across a call that adds or erases products.
const Json *DemoShop::productNamed(qint64 id) const {
    for (const Store *store : {&m_cafe, &m_boutique})
        for (const Json &product : store->products)
            if (product.value("id", qint64(0)) == id)
                return &product;
    return nullptr;
}

// The carts price their rows from both stores' products.
void DemoShop::refreshCartCatalogue() {
    // The joined list is a copy of both stores' products, so a later change to either reaches the
    // carts only through another call.
    Json all = m_cafe.products;
    for (const Json &garment : m_boutique.products)
        all.push_back(garment);
    m_orders->setCatalogue(all);
}

bool DemoShop::readHistory(const QString &dir) {
    const auto list = readJson(dir + QStringLiteral("order_history.json"));
    const auto details = readJson(dir + QStringLiteral("order_details.json"));
    if (!list || !details)
        return false;
    // The fixture's orders were taken today, before the session starts: spread over the hours since
    // midnight, so that "Today" lists them all and "Yesterday" none.
    const Json items = list->value("data", Json::array());
    const QDateTime now = QDateTime::currentDateTime();
    // The seconds since local midnight are the span over which the orders are spread.
    const qint64 sinceMidnight = QDateTime(now.date(), QTime(0, 0)).secsTo(now);
    qint64 index = 0;
    for (Json item : items) {
        const qint64 id = item.value("id", qint64(0));
        // At noon 43200 seconds have passed; with five orders the step is 43200 / 6 = 7200
        // seconds, which gives 10:00, 8:00 and so on down to 2:00. Dividing by one more than the
        // count keeps the last order after midnight, and the first listed is the newest.
        item["created_at"] = stamp(now.addSecs(-sinceMidnight * ++index / qint64(items.size() + 1)));
        // Stored under the pay mode's own spelling, so that reports count different spellings of
        // one mode together.
        item["payment_type"] = payModeNamed(textOf(item.value("payment_type", Json()))).toStdString();
        Order order;
        // The fixture gives the source by name, while the list filter asks by id, so the id is
        // looked up here.
        for (const auto &[sourceId, name] : m_sourceNames)
            if (name == textOf(item.value("order_type", Json())))
                order.sourceId = sourceId;
        order.notes = textOf(details->value("order_notes", Json()));
        // Every order gets its own copy of the same detail lines. Each line needs a fresh id,
        // because refund finds a line by its id alone, across all orders.
        for (Json line : details->value("items", Json::array())) {
            line["id"] = m_nextLineId++;
            order.lines.push_back(line);
        }
        order.item = std::move(item);
        m_history[id] = std::move(order);
    }
    return true;
}

bool DemoShop::servePaymentSources(const QString &dir) {
    auto sources = readJson(dir + QStringLiteral("payment_sources.json"));
    if (!sources)
        return false;
    Json &data = (*sources)["data"];
    for (const Json &source : data.value("ordersource", Json::array()))
        m_sourceNames[source.value("id", qint64(0))] = textOf(source.value("name", Json()));
    // Collected before the split entry is added below, so the list holds single methods only and
    // payModeNamed returns "split" unchanged.
    for (const Json &mode : data.value("orderspaymode", Json::array()))
        m_payModes << textOf(mode.value("name", Json()));
    // A split over several methods is one more pay mode.
    data["orderspaymode"].push_back({{"id", 90},
                                     {"name", "Split Pay"},
                                     {"name_ar", "دفع مقسم"},
                                     {"image", nullptr},
                                     {"thumb", nullptr},
                                     {"is_active", "yes"}});
    m_office.script("GET", mobile + QStringLiteral("peyment-sources"), Reply::json(*sources));
    return true;
}

bool DemoShop::serveTables(const QString &dir) {
    const auto staffAndTables = readJson(dir + QStringLiteral("staff_tables.json"));
    const auto branches = readJson(dir + QStringLiteral("branches.json"));
    if (!staffAndTables || !branches)
        return false;
    // value returns a temporary, and binding it to a const reference keeps it alive until the
    // function ends.
    const Json &first = (*branches).value("data", Json::array());
    // The first branch in the list is used; an empty list or a branch without an id gives 1.
    const qint64 branchId = first.empty() ? 1 : first.front().value("id", qint64(1));
    m_tables = std::make_unique<DemoTables>(m_office, *m_orders, m_cafe.products,
                                            staffAndTables->value("staff", Json::array()), branchId);
    // A table's order is read through the cart call, naming the table.
    const QString loadPath = mobile + QStringLiteral("loadcart");
    // Fetched before the same path is given a new responder, so that requests naming no table can
    // still be handed to it.
    FakeBackOffice::Responder carts = m_office.responder("GET", loadPath);
    m_office.respond("GET", loadPath, [this, carts](const Request &request) {
        // The HTTP status repeats the one inside the table's reply, or is 200 when the reply has
        // none.
        if (const auto table = m_tables->tableCart(request))
            return Reply::json(*table, table->value("status", 200));
        return carts(request);
    });
    return true;
}

// New orders are numbered above every number known, and never below the one kept in the state
// file. With 1040 as the highest, a file saying 1055 gives 1055, while a file saying 900 gives
// 1041.
void DemoShop::numberOrdersOn(const QString &stateFile) {
    qint64 highest = 0;
    for (const auto &[id, order] : m_history)
        highest = std::max(highest, id);
    // Table orders hold their number as text; an empty or non-numeric text reads as 0 and does not
    // raise the maximum.
    for (const DemoTables::Table &table : m_tables->tables())
        highest = std::max(highest, table.orderId.toLongLong());
    for (const auto &[id, cart] : m_orders->carts())
        highest = std::max(highest, id);
    qint64 next = highest + 1;
    m_stateFile = stateFile;
    // Without a file name, without the file, or with contents that are not an object, the number
    // worked out above stands.
    if (!stateFile.isEmpty() && QFile::exists(stateFile))
        if (const auto stored = readJson(stateFile); stored && stored->is_object())
            next = std::max(next, stored->value("next_order_id", qint64(0)));
    m_orders->setNextOrderId(next);
    // Remembered as already kept, so nothing is written until a new cart has moved the number.
    m_keptNextOrderId = next;

    // Each cart opened moves the number on; the state file keeps it for the next run.
    const QString addPath = mobile + QStringLiteral("add-to-cart");
    FakeBackOffice::Responder adding = m_office.responder("POST", addPath);
    m_office.respond("POST", addPath, [this, adding](const Request &request) {
        // The wrapped call has to run first, since it is what may use up a number; the check after
        // it then sees the new value.
        Reply reply = adding(request);
        keepOrderNumber();
        return reply;
    });
}

void DemoShop::keepOrderNumber() {
    const qint64 next = m_orders->nextOrderId();
    if (m_stateFile.isEmpty() || next == m_keptNextOrderId)
        return;
    // QSaveFile does not create missing directories, so the path is made first.
    QDir().mkpath(QFileInfo(m_stateFile).absolutePath());
    QSaveFile file(m_stateFile);
    const QByteArray text = QByteArray::fromStdString(Json{{"next_order_id", next}}.dump()) + '\n';
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
    // leaves the earlier number intact. After a failure the remembered number stays old, and the
    // next cart call tries again.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qWarning().noquote() << "DemoShop: cannot keep the order number in" << m_stateFile;
        return;
    }
    m_keptNextOrderId = next;
}

void DemoShop::servePayments() {
    const QString payPath = mobile + QStringLiteral("paidamountbtn");
    FakeBackOffice::Responder paying = m_office.responder("POST", payPath);
    m_office.respond("POST", payPath, [this, paying](const Request &request) {
        // The payment goes through first and the history is brought up to date right after it.
        // Otherwise the order would enter the history, and its stock be lowered, only when
        // something next read the history.
        Reply reply = paying(request);
        syncedHistory();
        return reply;
    });
}

// Takes a placed cart's quantities off both the product and, where the line names one, its
// variation. Products that do not count stock are passed over.
void DemoShop::lowerStock(const FakeOrderBackOffice::Cart &cart) {
    const auto lowered = [](Json &held, qint64 sold) {
        // Stock stops at zero: 3 held and 5 sold leaves 0. The quantity may be a number or text,
        // and an unreadable one counts as 0.
        const qint64 left = std::max<qint64>(0, textOf(held.value("quantity", Json())).toLongLong() - sold);
        // Kept in the form the fixture gives it: a number, or its text.
        held["quantity"] =
            held.value("quantity", Json()).is_number() ? Json(left) : Json(std::to_string(left));
        return left;
    };
    for (const FakeOrderBackOffice::Line &line : cart.lines) {
        for (Store *store : {&m_cafe, &m_boutique}) {
            for (Json &product : store->products) {
                // Stock counts only when "product_qty_type" is yes, in upper or lower case.
                if (product.value("id", qint64(0)) != line.productId ||
                    textOf(product.value("product_qty_type", Json()))
                            .compare(QLatin1String("yes"), Qt::CaseInsensitive) != 0)
                    continue;
                lowered(product, line.quantity);
                if (!line.variationId || !product.contains("variations") ||
                    !product["variations"].is_object())
                    continue;
                // The id is compared before lowered is called, and that order matters because
                // lowered changes the stock: swapped, each variation of the product would lose the
                // sold quantity.
                for (Json &variation : product["variations"]["variations"])
                    if (variation.value("variation_id", qint64(0)) == *line.variationId &&
                        lowered(variation, line.quantity) == 0)
                        variation["stock_status"] = "out_of_stock";
            }
        }
    }
}

void DemoShop::serveProducts(const QString &dir) {
    m_office.respond("GET", mobile + QStringLiteral("fetch-products"), [this](const Request &request) {
        // The search text is trimmed, so one made only of spaces lists the products like no search
        // at all.
        const QString search =
            request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
        const QString page = request.query.queryItemValue(QStringLiteral("page"));
        const Json &products = storeOf(request).products;
        Json found = Json::array();
        if (!search.isEmpty()) {
            for (const Json &product : products) {
                // Titles in both languages, the barcode and the stock number are joined into one
                // text together with those of the variations, so scanning a variation's barcode
                // finds its product.
                QStringList words{
                    textOf(product.value("title", Json())), textOf(product.value("title_ar", Json())),
                    textOf(product.value("barcode_item", Json())), textOf(product.value("sku_no", Json()))};
                for (const Json &variation :
                     product.value("variations", Json::object()).value("variations", Json::array()))
                    words << textOf(variation.value("barcode", Json()))
                          << textOf(variation.value("sku", Json()));
                if (words.join(QLatin1Char(' ')).contains(search, Qt::CaseInsensitive))
                    found.push_back(product);
            }
        } else if (page.isEmpty() || page == QLatin1String("1")) {
            // The whole list goes out as page 1; a higher page gets an empty list, which ends a
            // client that keeps asking for more.
            found = products;
        }
        const Json pagination = {{"current_page", page.isEmpty() ? 1 : page.toInt()},
                                 {"per_page", pageSize},
                                 {"total", found.size()},
                                 {"next_page_url", nullptr}};
        return Reply::json({{"status", 200}, {"products", found}, {"pagination", pagination}});
    });
    m_office.respond("GET", mobile + QStringLiteral("productAjax"), [this](const Request &request) {
        return Reply::json({{"status", 200},
                            {"products", storeOf(request).products},
                            {"pagination", {{"current_page", 1}, {"next_page_url", nullptr}}}});
    });
    // The best sellers of the boutique are its garments; the café's are the fixture's.
    m_office.respond(
        "GET", mobile + QStringLiteral("slider-most-selling"),
        [this, cafe = readJson(dir + QStringLiteral("most_selling.json"))](const Request &request) {
            // storeOf returns one of the two members by reference, so comparing addresses tells
            // which store was asked.
            if (&storeOf(request) == &m_boutique)
                return Reply::json({{"status", 200}, {"products", m_boutique.products}});
            // The fixture was read once, when the route was installed; if that failed, the café
            // answers with an empty list instead of an error.
            return Reply::json(cafe.value_or(Json{{"status", 200}, {"products", Json::array()}}));
        });
    m_office.respond("POST", mobile + QStringLiteral("product/save"),
                     [this](const Request &request) { return Reply::json(saveProduct(request)); });
}

// Creates or updates a product from the submitted form. The form's values are kept as text, prices
// and quantities included, which the readers accept through textOf and amountOf.
Json DemoShop::saveProduct(const Request &request) {
    Json fields = Json::object();
    for (const auto &[name, value] : request.formFields())
        fields[name.toStdString()] = value.toStdString();
    // A new product comes without an id, or with an empty or null one.
    const qint64 given = fields.contains("id") ? textOf(fields["id"]).toLongLong() : 0;
    // An id that is given but not in the store is not refused: a product is created under it. The
    // counter is used only when no positive id came.
    const qint64 id = given > 0 ? given : m_nextProductId++;
    Json &products = storeOf(request).products;
    auto product = std::find_if(products.begin(), products.end(),
                                [&](const Json &known) { return known.value("id", qint64(0)) == id; });
    if (product == products.end()) {
        products.push_back({{"id", id},
                            {"is_active", "yes"},
                            {"product_qty_type", "no"},
                            {"quantity", "0"},
                            {"addons", Json::array()}});
        // Adding an element may move the array, so the iterator from before must not be used and
        // the new last element is taken instead.
        product = products.end() - 1;
    }
    // What the form sends and the lists show; the stock a new product starts with among them.
    for (const char *key : {"title", "title_ar", "description", "description_ar", "category_id", "price",
                            "is_active", "image", "product_qty_type", "quantity", "min_quantity", "is_offer",
                            "offer_price", "barcode_item", "item_code", "sku_no", "tags"})
        if (fields.contains(key))
            (*product)[key] = fields[key];
    for (const auto &part : request.formParts()) {
        // Only a part named "image" that has a file name is an upload; ordinary fields are already
        // handled above.
        if (part.fileName.isEmpty() || part.name != QLatin1String("image"))
            continue;
        // The running number makes each upload's path new, such as uploads/products/12-340.png, so
        // a replaced picture gets a different address. The counter is shared with the order lines
        // and only has to keep moving on.
        const QString path = QStringLiteral("uploads/products/%1-%2.png").arg(id).arg(m_nextLineId++);
        m_office.script("GET", QLatin1Char('/') + path, Reply::text(part.data, "image/png"));
        (*product)["image"] = path.toStdString();
    }
    // Without this the carts would go on pricing from the list they were given before the save.
    refreshCartCatalogue();
    return {{"status", 200}, {"message", "Product saved successfully"}};
}

void DemoShop::serveInventory() {
    const auto saving = [this](const Request &request) { return Reply::json(saveCategory(request)); };
    m_office.respond("POST", mobile + QStringLiteral("category/save"), saving);
    m_office.respond("POST", mobile + QStringLiteral("add-category"), saving);
    m_office.respond("GET", mobile + QStringLiteral("categoryAjax"), [this](const Request &request) {
        return Reply::json({{"status", 200}, {"categories", storeOf(request).categories}});
    });
    // Deletes come as a DELETE, and again as a POST to the second address when the first was refused.
    const auto deleting = [this](const char *list, const char *notFound, const char *deleted) {
        // Builds a responder for one list and its messages. The captured pointers lead to string
        // literals, which last for the whole run, so they stay valid after this function returns.
        return [this, list, notFound, deleted](const Request &request) {
            // The id may come in the body or the query, as a number or as text.
            const qint64 id = textOf(argumentsOf(request).value("id", Json())).toLongLong();
            Store &store = storeOf(request);
            // The list's name picks which of the store's two arrays is searched; a reference is
            // taken so that the erase below acts on the store itself.
            Json &entries = std::string_view(list) == "products" ? store.products : store.categories;
            const auto found = std::find_if(entries.begin(), entries.end(), [id](const Json &known) {
                return known.value("id", qint64(0)) == id;
            });
            if (found == entries.end())
                return Reply::json({{"status", 404}, {"message", notFound}}, 404);
            entries.erase(found);
            // Needed when a product was deleted; for a category it hands over the same products
            // again.
            refreshCartCatalogue();
            return Reply::json({{"status", 200}, {"message", deleted}});
        };
    };
    const auto productDelete = deleting("products", "Product not found", "Product deleted successfully");
    m_office.respond("DELETE", mobile + QStringLiteral("product/delete"), productDelete);
    m_office.respond("POST", mobile + QStringLiteral("delete-product"), productDelete);
    const auto categoryDelete = deleting("categories", "Category not found", "Category deleted successfully");
    m_office.respond("DELETE", mobile + QStringLiteral("category/delete"), categoryDelete);
    m_office.respond("POST", mobile + QStringLiteral("delete-category"), categoryDelete);
    m_office.respond("POST", mobile + QStringLiteral("update-product-stock"), [this](const Request &request) {
        const Json body = argumentsOf(request);
        // The quantity sent replaces the held one, it is not added to it. It is stored as text, a
        // form lowerStock keeps when it later takes sales off.
        const qint64 id = textOf(body.value("product_id", Json())).toLongLong();
        Json &products = storeOf(request).products;
        const auto found = std::find_if(products.begin(), products.end(), [id](const Json &known) {
            return known.value("id", qint64(0)) == id;
        });
        if (found == products.end())
            return Reply::json({{"status", 404}, {"message", "Product not found"}}, 404);
        (*found)["quantity"] = textOf(body.value("quantity", Json())).toStdString();
        return Reply::json({{"status", 200}, {"message", "Stock updated successfully"}});
    });
}

// Works like saveProduct on the categories of the store asked: an unknown id creates an entry, and
// for a known one only the fields that were sent are replaced.
Json DemoShop::saveCategory(const Request &request) {
    Json fields = Json::object();
    for (const auto &[name, value] : request.formFields())
        fields[name.toStdString()] = value.toStdString();
    const qint64 given = fields.contains("id") ? textOf(fields["id"]).toLongLong() : 0;
    const qint64 id = given > 0 ? given : m_nextCategoryId++;
    Json &categories = storeOf(request).categories;
    auto category = std::find_if(categories.begin(), categories.end(),
                                 [id](const Json &known) { return known.value("id", qint64(0)) == id; });
    if (category == categories.end()) {
        categories.push_back(
            {{"id", id},
             {"image", nullptr},
             {"thumb", nullptr},
             {"created_date",
              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()}});
        // Taken anew because push_back may have moved the array.
        category = categories.end() - 1;
    }
    for (const char *key : {"name", "name_ar"})
        if (fields.contains(key))
            (*category)[key] = fields[key];
    // Turned into a number here because the sort below reads it as one, and reading text as a
    // number would throw.
    if (fields.contains("priority"))
        (*category)["priority"] = textOf(fields["priority"]).toLongLong();
    // The form sends 1 or 0; the list says yes or no.
    if (fields.contains("is_active")) {
        // Anything other than 1 or yes, an empty value included, makes the category inactive.
        const QString active = textOf(fields["is_active"]).toLower();
        (*category)["is_active"] =
            active == QLatin1String("1") || active == QLatin1String("yes") ? "yes" : "no";
    }
    for (const auto &part : request.formParts()) {
        if (part.fileName.isEmpty() || part.name != QLatin1String("image"))
            continue;
        const QString path = QStringLiteral("uploads/categories/%1-%2.png").arg(id).arg(m_nextLineId++);
        m_office.script("GET", QLatin1Char('/') + path, Reply::text(part.data, "image/png"));
        (*category)["image"] = path.toStdString();
    }
    // The back office lists them by priority, then by name.
    std::stable_sort(categories.begin(), categories.end(), [](const Json &a, const Json &b) {
        // A category without a priority counts as 0 and comes ahead of the positive ones. The sort
        // has to be the last change, since it moves entries and the iterator held above may then
        // point at another category.
        const qint64 left = a.value("priority", qint64(0));
        const qint64 right = b.value("priority", qint64(0));
        if (left != right)
            return left < right;
        return textOf(a.value("name", Json())) < textOf(b.value("name", Json()));
    });
    return {{"status", 200}, {"message", "Category saved successfully"}};
}

// Completes cart replies made elsewhere: each row that names a variation gets that variation's
// full entry from the catalogue.
void DemoShop::serveCartVariations() {
    const QString loadPath = mobile + QStringLiteral("loadcart");
    FakeBackOffice::Responder carts = m_office.responder("GET", loadPath);
    m_office.respond("GET", loadPath, [this, carts](const Request &request) {
        Reply reply = carts(request);
        Json cart = Json::parse(reply.body.toStdString(), nullptr, false);
        // A reply that is not an object with a list of rows, an error for instance, passes through
        // untouched.
        if (!cart.is_object() || !cart.contains("cart_items") || !cart["cart_items"].is_array())
            return reply;
        for (Json &row : cart["cart_items"]) {
            const Json *product = productNamed(row.value("product_id", qint64(0)));
            const qint64 variationId = row.value("variation_id", qint64(0));
            // Rows of unknown products, and rows with no variation id or 0, keep what they had.
            if (!product || variationId <= 0)
                continue;
            for (const Json &variation :
                 product->value("variations", Json::object()).value("variations", Json::array()))
                if (variation.value("variation_id", qint64(0)) == variationId)
                    row["variation"] = variation;
        }
        // The rows were changed in the parsed copy, so the body has to be written again from it.
        reply.body = QByteArray::fromStdString(cart.dump());
        return reply;
    });
}

void DemoShop::serveAddons() {
    for (const Json &product : m_cafe.products) {
        for (const Json &offered : product.value("addons", Json::array())) {
            // The id is turned into a number whichever form the product gives it in, because the
            // lookups further down compare numbers.
            const qint64 id = textOf(offered.value("addons_id", Json())).toLongLong();
            // Several products may offer the same add-on. It is listed once, with the names and
            // price of the first product that has it.
            const bool listed = std::any_of(m_addons.begin(), m_addons.end(), [id](const Json &addon) {
                return addon.value("addons_id", qint64(0)) == id;
            });
            if (!listed)
                m_addons.push_back({{"addons_id", id},
                                    {"addons_name", offered.value("addons_name", Json(""))},
                                    {"addons_name_ar", offered.value("addons_name_ar", Json(""))},
                                    {"addons_amount", offered.value("addons_amount", Json("0.000"))},
                                    {"addons_min", 0},
                                    {"addons_max", 1},
                                    {"addon_group_id", 1},
                                    {"status", 1}});
        }
    }
    // Returns an iterator into m_addons, or its end when the id is missing or unknown, so each
    // caller has to test it before use.
    const auto byId = [this](const Json &body) {
        const qint64 id = textOf(body.value("addons_id", Json())).toLongLong();
        return std::find_if(m_addons.begin(), m_addons.end(),
                            [id](const Json &addon) { return addon.value("addons_id", qint64(0)) == id; });
    };
    m_office.respond("GET", mobile + QStringLiteral("addons"), [this](const Request &request) {
        const QString search = request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
        const QString status = request.query.queryItemValue(QStringLiteral("status"));
        Json listed = Json::array();
        for (const Json &addon : m_addons) {
            const QString names = textOf(addon.value("addons_name", Json())) + QLatin1Char(' ') +
                                  textOf(addon.value("addons_name_ar", Json()));
            // The search may match either language's name, and an empty search or status does not
            // filter. The status is compared as text, so the number 1 matches "1" from the query.
            if ((search.isEmpty() || names.contains(search, Qt::CaseInsensitive)) &&
                (status.isEmpty() || textOf(addon.value("status", Json())) == status))
                listed.push_back(addon);
        }
        return Reply::json({{"status", 200}, {"data", listed}});
    });
    m_office.respond("POST", mobile + QStringLiteral("addon_get"), [this, byId](const Request &request) {
        const auto found = byId(argumentsOf(request));
        // The 404 stands in the body only; unlike the product and category deletes, no HTTP status
        // is passed along.
        if (found == m_addons.end())
            return Reply::json({{"status", 404}, {"message", "Addon not found"}});
        return Reply::json({{"status", 200}, {"data", *found}});
    });
    m_office.respond("POST", mobile + QStringLiteral("addon_save"),
                     [this](const Request &request) { return Reply::json(saveAddon(argumentsOf(request))); });
    m_office.respond("POST", mobile + QStringLiteral("addon_delete"), [this, byId](const Request &request) {
        const auto found = byId(argumentsOf(request));
        if (found == m_addons.end())
            return Reply::json({{"status", 404}, {"message", "Addon not found"}});
        m_addons.erase(found);
        return Reply::json({{"status", 200}, {"message", "Addon deleted"}});
    });
}

Json DemoShop::saveAddon(const Json &body) {
    const qint64 given = textOf(body.value("addons_id", Json())).toLongLong();
    auto addon = std::find_if(m_addons.begin(), m_addons.end(), [given](const Json &known) {
        return known.value("addons_id", qint64(0)) == given;
    });
    // A positive id that is not listed creates an add-on under that id; without a positive id the
    // counter gives the next one.
    if (given <= 0 || addon == m_addons.end()) {
        m_addons.push_back({{"addons_id", given > 0 ? given : m_nextAddonId++}});
        addon = m_addons.end() - 1;
    }
    // The id is left out of the copying because the body may carry it as text, while the stored
    // one must stay a number for the lookups.
    for (const auto &[key, value] : body.items())
        if (key != "addons_id")
            (*addon)[key] = value;
    // The products offering it show what was saved.
    const Json id = (*addon)["addons_id"];
    // Products hold their own copies of an add-on's names and price, so these are updated one by
    // one. Ids are compared as text, since a product may give its id in either form.
    for (Json &product : m_cafe.products)
        for (Json &offered : product["addons"])
            if (textOf(offered.value("addons_id", Json())) == textOf(id))
                for (const char *key : {"addons_name", "addons_name_ar", "addons_amount"})
                    offered[key] = (*addon)[key];
    // The carts take their prices from the joined catalogue, so they need the changed add-on
    // prices as well.
    refreshCartCatalogue();
    return {{"status", 200}, {"message", "Addon saved successfully"}};
}

// Turns a cart into a history entry. The total is the subtotal less the discount plus delivery:
// lines of 4 and 6 with a 10 percent discount and 1 for delivery give 10 - 1 + 1 = 10.000.
DemoShop::Order DemoShop::orderOfCart(qint64 id, const FakeOrderBackOffice::Cart &cart) const {
    Order order;
    double subtotal = 0;
    for (const auto &line : cart.lines) {
        // A product deleted since the sale gives null; its line then shows an empty name and a
        // price of 0, while the amount still comes from the cart.
        const Json *product = productNamed(line.productId);
        const double amount = m_orders->lineAmount(line);
        subtotal += amount;
        const Json none;
        const Json &known = product ? *product : none;
        order.lines.push_back({{"id", line.rowId},
                               {"product_name", known.is_null() ? "" : known.value("title", Json(""))},
                               {"price", money(known.is_null() ? 0 : amountOf(known.value("price", Json())))},
                               {"quantity", line.quantity},
                               {"addon_text", addonTextOf(line, known)},
                               {"total", money(amount)},
                               {"is_refunded", 0},
                               {"image", known.is_null() ? "" : known.value("image", Json(""))}});
    }
    double discount = 0;
    if (cart.discount) {
        // A percentage is taken of the subtotal, while any other type is an amount: 10 on a
        // subtotal of 50 is 5 in the first case and 10 in the second.
        discount = cart.discountType == QStringLiteral("percentage")
                       ? subtotal * cart.discount->toDouble() / 100
                       : cart.discount->toDouble();
        // Held between zero and the subtotal, so a discount of 15 on a subtotal of 10 takes off 10
        // and the total does not fall below the delivery charge.
        discount = std::clamp(discount, 0.0, subtotal);
    }
    const double delivery = cart.deliveryAmount ? cart.deliveryAmount->toDouble() : 0;
    order.sourceId = sourceOfCart(cart);
    const auto sourceName = m_sourceNames.find(order.sourceId);
    Json splits = Json::array();
    if (!cart.splits.empty()) {
        // Only the last split recorded counts. Its keys are the pay methods with their amounts,
        // apart from the two that describe the order itself.
        for (const auto &[key, value] : cart.splits.back().items())
            if (key != "order_id" && key != "amount")
                splits.push_back({{"payment_method", payModeNamed(QString::fromStdString(key)).toStdString()},
                                  {"amount", money(amountOf(value))}});
    }
    // The keys follow the items of the history fixture, so that both kinds of order go through the
    // same filters and details. "isDraft" is the text "1" or "0", which is what syncedHistory and
    // the filters compare with.
    order.item = {
        {"id", id},
        {"unique_id", std::to_string(id)},
        {"order_total", money(subtotal)},
        {"discount", money(discount)},
        {"total", money(subtotal - discount + delivery)},
        {"order_status", cart.isDraft == 1 ? "draft" : "completed"},
        {"payment_gateway", ""},
        {"payment_type", splits.empty() ? payModeNamed(cart.paymentMethod).toStdString() : "split"},
        {"payment_status", cart.isDraft == 1 ? "unpaid" : "paid"},
        {"is_void", "no"},
        {"refund_status", ""},
        {"refunded_total", 0},
        {"isDraft", cart.isDraft == 1 ? "1" : "0"},
        {"username", "cashier"},
        {"name", ""},
        {"created_at", stamp(QDateTime::currentDateTime())},
        {"order_from", "pos"},
        {"order_type", sourceName == m_sourceNames.end() ? "" : sourceName->second.toStdString()},
        {"staff_name", cart.staffName.value_or(QString()).toStdString()},
        {"table_no", cart.tableNumber.value_or(QString()).toStdString()},
        {"delivery_address", cart.deliveryAddress ? Json(cart.deliveryAddress->toStdString()) : Json()},
        {"delivery_amount", money(delivery)},
        {"splitpayments", splits}};
    return order;
}

// Tries the source named at payment, then the cart's own code as a source id, then that code as a
// kind of sale. The result is 0 when none of them leads to a known source.
qint64 DemoShop::sourceOfCart(const FakeOrderBackOffice::Cart &cart) const {
    // A draft's payment sends the drafts' code, which names none.
    if (cart.isDraft != 1) {
        const qint64 paidThrough = cart.placedOrderBy.toLongLong();
        if (m_sourceNames.contains(paidThrough))
            return paidThrough;
    }
    if (!cart.orderBy)
        return 0;
    // A known source id goes before the codes below, so a source that really has the id 7 is not
    // read as take-away.
    if (m_sourceNames.contains(*cart.orderBy))
        return *cart.orderBy;
    // The staff and delivery details name the kind of sale by a code of their own.
    static const std::map<qint64, QString> detailCodes{
        {6, QStringLiteral("Dine In")}, {7, QStringLiteral("Take Away")}, {8, QStringLiteral("Delivery")}};
    const auto kind = detailCodes.find(*cart.orderBy);
    if (kind == detailCodes.end())
        return 0;
    // The code leads to a name and the name to the source's id. Code 7 therefore finds whichever
    // source is called "Take Away", in any mixture of capitals.
    for (const auto &[id, name] : m_sourceNames)
        if (name.compare(kind->second, Qt::CaseInsensitive) == 0)
            return id;
    return 0;
}

// Returns the spelling from the payment sources for a name that has the same letters and digits. A
// name no mode matches comes back unchanged.
QString DemoShop::payModeNamed(const QString &name) const {
    for (const QString &mode : m_payModes)
        if (lettersOf(mode) == lettersOf(name))
            return mode;
    return name;
}

// Brings the history up to date first, so an order placed a moment ago is found. The key may be
// the shown order number or the internal id. The pointer leads into a std::map, whose entries keep
// their address when others are added.
DemoShop::Order *DemoShop::orderNamed(const QString &key) {
    syncedHistory();
    for (auto &[id, order] : m_history)
        if (textOf(order.item.value("unique_id", Json())) == key || QString::number(id) == key)
            return &order;
    return nullptr;
}

// Copies placed carts and open drafts into the history. A draft's entry is rebuilt on each call;
// once its entry is no longer marked as a draft it is skipped, which keeps lowerStock from running
// again for that order.
const std::map<qint64, DemoShop::Order> &DemoShop::syncedHistory() {
    for (const auto &[id, cart] : m_orders->carts()) {
        // A draft counts only while it is neither placed nor deleted; carts that are neither
        // placed nor such a draft stay out of the history.
        const bool draft = !cart.placed && !cart.deleted && cart.isDraft == 1;
        if (!cart.placed && !draft)
            continue;
        // A draft follows its cart until it is paid; a placed order stays as it was placed.
        const auto known = m_history.find(id);
        if (known != m_history.end() &&
            (known->second.archived ||
             textOf(known->second.item.value("isDraft", Json())) != QLatin1String("1")))
            continue;
        Order order = orderOfCart(id, cart);
        // orderOfCart stamps the present time, so the first time is carried over; otherwise a
        // draft would look new each time the history is read.
        if (known != m_history.end())
            order.item["created_at"] = known->second.item["created_at"];
        m_history[id] = std::move(order);
        // Stock falls when the order is placed; drafts leave it alone.
        if (cart.placed)
            lowerStock(cart);
    }
    return m_history;
}

void DemoShop::serveHistory() {
    // Wraps a function from arguments to a reply into a responder, so the plain routes below need
    // not deal with requests. The work is moved into the responder, which keeps it after this
    // function has returned.
    const auto route = [this](const QString &name, std::function<Json(const Json &)> work) {
        m_office.respond("POST", mobile + name, [work = std::move(work)](const Request &request) {
            return Reply::json(work(argumentsOf(request)));
        });
    };
    route(QStringLiteral("orderhistory-list"), [this](const Json &body) { return historyPage(body); });
    route(QStringLiteral("getorderdetails"), [this](const Json &body) { return details(body); });
    route(QStringLiteral("refundorder"), [this](const Json &body) { return refund(body); });
    m_office.respond("POST", mobile + QStringLiteral("orderhistory-export"), [this](const Request &request) {
        return Reply::text(historyExport(argumentsOf(request)), spreadsheetType);
    });
    // A placed order is archived; an open cart is left to the carts.
    const QString deletePath = mobile + QStringLiteral("deleteorder");
    // May be empty when nothing answered this path before, hence the test before it is called
    // below.
    FakeBackOffice::Responder carts = m_office.responder("POST", deletePath);
    m_office.respond("POST", deletePath, [this, carts](const Request &request) {
        Order *order = orderNamed(textOf(argumentsOf(request).value("order_id", Json())));
        if (!order || order->archived)
            return carts ? carts(request) : Reply::json({{"status", 422}, {"message", "No such order"}});
        // The entry stays in m_history, marked only: the list of deleted orders still shows it,
        // and syncedHistory does not rebuild it from its cart.
        order->archived = true;
        order->item["is_archived"] = true;
        return Reply::json({{"status", 200}, {"message", "Order deleted successfully"}});
    });
}

// The filters add up: an order has to pass every one that is set, and an empty one passes
// everything. The pointers lead into m_history and are meant for use within the same request.
std::vector<const DemoShop::Order *> DemoShop::historyOrders(const Json &body) {
    const bool archived = textOf(body.value("isDeleted", Json())) == QLatin1String("1");
    const bool drafts = textOf(body.value("isDraft", Json())) == QLatin1String("1");
    const QString search = textOf(body.value("search", Json())).trimmed();
    const QString from = textOf(body.value("order_from", Json()));
    const QString payment = textOf(body.value("payment_type", Json()));
    const QString source = textOf(body.value("order_by", Json()));
    const auto days = daysOf(textOf(body.value("dates", Json())));
    std::vector<const Order *> shown;
    for (const auto &[id, order] : syncedHistory()) {
        const Json &item = order.item;
        if (order.archived != archived)
            continue;
        // Drafts and finished orders are listed apart, except among the deleted ones, where both
        // appear together.
        if (!archived && (textOf(item.value("isDraft", Json())) == QLatin1String("1")) != drafts)
            continue;
        if (!fromMatches(from, textOf(item.value("order_from", Json()))))
            continue;
        // Compared by letters and digits only, so the filter's spelling need not be that of the
        // stored pay mode.
        if (!payment.isEmpty() && lettersOf(textOf(item.value("payment_type", Json()))) != lettersOf(payment))
            continue;
        if (!source.isEmpty() && QString::number(order.sourceId) != source)
            continue;
        if (days && !days->holds(dayOf(item)))
            continue;
        // The search looks at the order number and the customer's name, and one of them is enough.
        if (!search.isEmpty() &&
            !textOf(item.value("unique_id", Json())).contains(search, Qt::CaseInsensitive) &&
            !textOf(item.value("name", Json())).contains(search, Qt::CaseInsensitive))
            continue;
        shown.push_back(&order);
    }
    // Newest first, as the back office lists them.
    std::stable_sort(shown.begin(), shown.end(), [](const Order *a, const Order *b) {
        // Text comparison is enough because the stamps share one fixed-width UTC form.
        return textOf(a->item.value("created_at", Json())) > textOf(b->item.value("created_at", Json()));
    });
    return shown;
}

Json DemoShop::historyPage(const Json &body) {
    const std::vector<const Order *> shown = historyOrders(body);
    // A missing, unreadable or negative page is read as the first.
    const int page = std::max(1, int(textOf(body.value("page", Json())).toInt()));
    // Rounds up: 41 orders give (41 + 19) / 20 = 3 pages. An empty list still has one page.
    const int lastPage = std::max(1, int((shown.size() + pageSize - 1) / pageSize));
    Json data = Json::array();
    // Page 3 starts at index 40; a page past the end leaves the list empty, not an error.
    for (std::size_t i = std::size_t(page - 1) * pageSize; i < shown.size() && data.size() < pageSize; ++i)
        data.push_back(shown[i]->item);
    return {
        {"status", 200},
        {"pagination",
         {{"total", shown.size()}, {"per_page", pageSize}, {"current_page", page}, {"last_page", lastPage}}},
        {"data", data}};
}

// Uses the same filters as historyPage but leaves the page out of account, so the sheet holds all
// orders that match.
QByteArray DemoShop::historyExport(const Json &body) {
    std::vector<SpreadsheetRow> rows{
        {QStringLiteral("Order"), QStringLiteral("Date"), QStringLiteral("Order By"), QStringLiteral("Staff"),
         QStringLiteral("Table"), QStringLiteral("Payment"), QStringLiteral("Status"),
         QStringLiteral("Subtotal"), QStringLiteral("Discount"), QStringLiteral("Delivery"),
         QStringLiteral("Refunded"), QStringLiteral("Total")}};
    for (const Order *order : historyOrders(body)) {
        const Json &item = order->item;
        const auto text = [&item](const char *key) { return textOf(item.value(key, Json())); };
        const auto amount = [&item](const char *key) { return amountOf(item.value(key, Json())); };
        // The cells must stay in the order of the headings above. Amounts are passed as numbers
        // and the rest as text, with the time in local form.
        rows.push_back({text("unique_id"), localTimeOf(item).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                        text("order_type"), text("staff_name"), text("table_no"), text("payment_type"),
                        text("order_status"), amount("order_total"), amount("discount"),
                        amount("delivery_amount"), amount("refunded_total"), amount("total")});
    }
    return spreadsheetFile(QStringLiteral("Orders"), rows);
}

Json DemoShop::details(const Json &body) {
    const Order *order = orderNamed(textOf(body.value("order_id", Json())));
    if (!order)
        return {{"status", 404}, {"message", "Order not found"}};
    // The item is const, and operator[] on a const object requires the key to exist. An item must
    // therefore carry every key named below; value() is the form to use for one that may be
    // absent.
    const Json &item = order->item;
    double refunded = 0;
    // The refund total is summed from the lines marked as refunded, so it agrees with the lines
    // sent in the same reply.
    for (const Json &line : order->lines)
        if (line.value("is_refunded", 0) == 1)
            refunded += amountOf(line.value("total", Json()));
    return {{"status", 200},
            {"orderid", item["unique_id"]},
            {"created_at", item["created_at"]},
            {"subtotal", item["order_total"]},
            {"discount", item["discount"]},
            {"delivery_amount", item["delivery_amount"]},
            {"refund_total", money(refunded)},
            {"total_amount", item["total"]},
            {"staff_name", item["staff_name"]},
            {"table_no", item["table_no"]},
            {"order_type", item["order_type"]},
            {"order_notes", order->notes.toStdString()},
            {"splitpayments", item["splitpayments"]},
            {"items", order->lines}};
}

// The request names a line and not its order, so all orders are searched; this relies on line ids
// being unique across the history.
Json DemoShop::refund(const Json &body) {
    const qint64 lineId = textOf(body.value("id", Json())).toLongLong();
    for (auto &[id, order] : m_history) {
        for (Json &line : order.lines) {
            if (line.value("id", qint64(0)) != lineId)
                continue;
            // A second refund of the same line is refused, so its amount cannot be added twice.
            if (line.value("is_refunded", 0) == 1)
                return {{"status", 422}, {"message", "Item already refunded"}};
            line["is_refunded"] = 1;
            // Adds to earlier refunds of the same order: 1.500 already returned and a line of
            // 2.000 make "3.500".
            const double refunded =
                amountOf(order.item.value("refunded_total", Json())) + amountOf(line.value("total", Json()));
            order.item["refunded_total"] = money(refunded);
            order.item["refund_status"] = "refunded";
            return {{"status", 200}, {"message", "Refund processed successfully"}};
        }
    }
    return {{"status", 404}, {"message", "Order item not found"}};
}

// The header fixture is optional: without it that one route is not installed, and the reports are
// served all the same.
void DemoShop::serveReports(const QString &dir) {
    // The header of receipts and reports, which also names the store on the dashboard.
    if (const auto head = readJson(dir + QStringLiteral("report_head.json"))) {
        Json boutique = *head;
        boutique["name"] = "Demo Boutique";
        m_office.respond("GET", mobile + QStringLiteral("getDatasHead"),
                         [this, cafe = *head, boutique](const Request &request) {
                             return Reply::json(&storeOf(request) == &m_boutique ? boutique : cafe);
                         });
    }
    m_office.respond("POST", mobile + QStringLiteral("reports"), [this](const Request &request) {
        const Json groups = salesReport(argumentsOf(request));
        // The mere presence of this query item asks for the PDF, whatever its value; the figures
        // are the same as in the JSON reply.
        if (request.query.hasQueryItem(QStringLiteral("reportspdf")))
            return Reply::text(reportPdf(groups), "application/pdf");
        return Reply::json(groups);
    });
    m_office.respond("POST", mobile + QStringLiteral("exportreport"), [this](const Request &request) {
        return Reply::text(reportSpreadsheet(salesReport(argumentsOf(request))), spreadsheetType);
    });
}

Json DemoShop::salesReport(const Json &body) {
    struct Tally {
        qint64 count = 0;
        double amount = 0;
    };
    std::map<QString, Tally> methods;
    std::map<QString, Tally> sources;
    Tally total;
    Tally refunded;
    const QString from = textOf(body.value("order_from", Json()));
    for (const auto &[id, order] : syncedHistory()) {
        const Json &item = order.item;
        // Deleted orders and unpaid drafts are not sales, so they are left out before anything is
        // counted.
        if (order.archived || textOf(item.value("isDraft", Json())) == QLatin1String("1") ||
            !fromMatches(from, textOf(item.value("order_from", Json()))) ||
            !inReportPeriod(dayOf(item), body))
            continue;
        const double amount = amountOf(item.value("total", Json()));
        const double back = amountOf(item.value("refunded_total", Json()));
        QString method = payModeNamed(textOf(item.value("payment_type", Json())));
        // An order without a method is counted as "Other". The first letter is raised for names
        // that match no pay mode, so "split" is listed as "Split".
        method = method.isEmpty() ? QStringLiteral("Other") : method.left(1).toUpper() + method.mid(1);
        methods[method].count += 1;
        methods[method].amount += amount;
        const QString orderFrom = textOf(item.value("order_from", Json()));
        // Both names for table orders come together under one heading, and whatever is neither
        // those nor the website counts as a sale at the till.
        const QString source = fromMatches(QStringLiteral("menus"), orderFrom) ? QStringLiteral("Table Qr")
                               : orderFrom == QLatin1String("website")         ? QStringLiteral("Website")
                                                                               : QStringLiteral("POS");
        // What each source brought in, its refunds given back, as the summary's total counts it.
        sources[source].count += 1;
        sources[source].amount += amount - back;
        total.count += 1;
        total.amount += amount;
        if (back > 0) {
            refunded.count += 1;
            // Kept negative, so it can be shown as a deduction and simply added to the total
            // below.
            refunded.amount -= back;
        }
    }
    const auto row = [](const QString &name, const Tally &tally) {
        return Json{
            {"trans_name", name.toStdString()}, {"quantity", tally.count}, {"amount", money(tally.amount)}};
    };
    Json summary = Json::array();
    for (const auto &[name, tally] : methods)
        summary.push_back(row(name, tally));
    summary.push_back(row(QStringLiteral("Refunded"), refunded));
    // Done after the loop, so the total row shows what remains after refunds while its count is
    // still the number of orders.
    total.amount += refunded.amount;
    summary.push_back(row(QStringLiteral("Total"), total));
    Json bySource = Json::array();
    Tally counted;
    for (const auto &[name, tally] : sources) {
        bySource.push_back(row(name, tally));
        counted.count += tally.count;
        counted.amount += tally.amount;
    }
    bySource.push_back(row(QStringLiteral("Total"), counted));
    return Json::array({{{"trans_name", "Sales Summary"}, {"data", summary}},
                        {{"trans_name", "Order Sources"}, {"data", bySource}}});
}

QByteArray DemoShop::reportPdf(const Json &groups) const {
    QStringList lines{QStringLiteral("Sales Report"),
                      QLocale(QLocale::English, QLocale::UnitedStates)
                          .toString(QDateTime::currentDateTime(), QStringLiteral("dd/MMM/yyyy hh:mm AP")),
                      QString()};
    for (const Json &group : groups) {
        lines << textOf(group.value("trans_name", Json()));
        // A negative width pads on the right and a positive one on the left, so names start at one
        // edge while quantities and amounts end at another.
        for (const Json &entry : group.value("data", Json::array()))
            lines << QStringLiteral("    %1    %2    %3")
                         .arg(textOf(entry.value("trans_name", Json())), -24)
                         .arg(textOf(entry.value("quantity", Json())), 6)
                         .arg(textOf(entry.value("amount", Json())), 12);
        lines << QString();
    }
    return textPdfFile(lines);
}

QByteArray DemoShop::reportSpreadsheet(const Json &groups) const {
    std::vector<SpreadsheetRow> rows{{QStringLiteral("Group"), QStringLiteral("Line"),
                                      QStringLiteral("Quantity"), QStringLiteral("Amount")}};
    // Flattens the groups into one table, repeating the group's name on each row. Amounts come as
    // text such as "8.000" and are turned back into numbers for the sheet.
    for (const Json &group : groups)
        for (const Json &entry : group.value("data", Json::array()))
            rows.push_back({textOf(group.value("trans_name", Json())),
                            textOf(entry.value("trans_name", Json())), entry.value("quantity", qint64(0)),
                            amountOf(entry.value("amount", Json()))});
    return spreadsheetFile(QStringLiteral("Sales Report"), rows);
}

// Looks through the product titles and add-on names of both stores before the fixed list. Capitals
// and outer spaces do not matter, but the whole text must match. Nullopt means the text is
// unknown.
std::optional<QString> DemoShop::translation(const QString &english) const {
    const QString wanted = english.trimmed();
    Json products = m_cafe.products;
    for (const Json &garment : m_boutique.products)
        products.push_back(garment);
    for (const Json &product : products) {
        if (textOf(product.value("title", Json())).compare(wanted, Qt::CaseInsensitive) == 0)
            return textOf(product.value("title_ar", Json()));
        for (const Json &addon : product.value("addons", Json::array()))
            if (textOf(addon.value("addons_name", Json())).compare(wanted, Qt::CaseInsensitive) == 0)
                return textOf(addon.value("addons_name_ar", Json()));
    }
    // The keys must be in lower case, because the text looked up is lowered first; a key with a
    // capital would not be found.
    static const std::map<QString, QString> words{
        {QStringLiteral("rose tea"), QStringLiteral("شاي الورد")},
        {QStringLiteral("green tea"), QStringLiteral("شاي أخضر")},
        {QStringLiteral("mint tea"), QStringLiteral("شاي بالنعناع")},
        {QStringLiteral("mint leaves steeped in green tea"),
         QStringLiteral("أوراق النعناع منقوعة في الشاي الأخضر")},
        {QStringLiteral("turkish coffee"), QStringLiteral("قهوة تركية")},
        {QStringLiteral("hot chocolate"), QStringLiteral("شوكولاتة ساخنة")},
        {QStringLiteral("lemonade"), QStringLiteral("عصير ليمون")},
        {QStringLiteral("cheesecake"), QStringLiteral("كعكة الجبن")},
        {QStringLiteral("sandwich"), QStringLiteral("شطيرة")},
        {QStringLiteral("desserts"), QStringLiteral("حلويات")},
        {QStringLiteral("fresh and hot"), QStringLiteral("طازج وساخن")},
    };
    const auto found = words.find(wanted.toLower());
    if (found == words.end())
        return std::nullopt;
    return found->second;
}

void DemoShop::serveTranslations() {
    // Unknown text is reported inside the body here, with an empty translation and a
    // "responseStatus" of 404, while the second service below answers with HTTP status 400 and an
    // "error". Callers thus meet both ways a translation can fail.
    m_office.respond("GET", QStringLiteral("/mymemory/get"), [this](const Request &request) {
        const QString text = request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        if (const auto arabic = translation(text))
            return Reply::json({{"responseData", {{"translatedText", arabic->toStdString()}, {"match", 1}}},
                                {"responseStatus", 200}});
        return Reply::json({{"responseData", {{"translatedText", ""}, {"match", 0}}},
                            {"responseStatus", 404},
                            {"responseDetails", "The demo knows no translation of this text"}});
    });
    m_office.respond("POST", QStringLiteral("/translate"), [this](const Request &request) {
        const QString text = textOf(argumentsOf(request).value("q", Json()));
        if (const auto arabic = translation(text))
            return Reply::json({{"translatedText", arabic->toStdString()}});
        return Reply::json({{"error", "The demo knows no translation of this text"}}, 400);
    });
}
