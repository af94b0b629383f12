/*
 * Translates date patterns into Qt format strings, one way for reading and another for writing.
 * Both first split the pattern into field and literal tokens, map each field to Qt's letters and
 * collect the pieces in a QtFormat, which looks after quoting and touching fields. Reading has
 * only the pattern, so it gives up where Qt has no matching field. Writing also has the moment, so
 * it can put finished text into the format as a literal instead.
 */
#include "core/utils/date_pattern.h"

#include <QList>
#include <QLocale>

#include <algorithm>

namespace date_pattern {

namespace {

constexpr QStringView kPatternLetters = u"GyMLdEcahHKkmsSDQvzZ";

// One field ("MMM") or one piece of literal text.
struct Token {
    // A null letter marks a literal token; only then does `literal` hold text.
    QChar letter;
    int count = 0;
    QString literal;
};

// Splits "dd/MMM 'at' h" into d twice, "/", M three times, " at " and h once.
std::optional<QList<Token>> tokenize(const QString &pattern) {
    QList<Token> tokens;
    // Literal text joins a literal token just before it, so two literal tokens never stand side by
    // side.
    auto addLiteral = [&tokens](const QString &text) {
        if (!tokens.isEmpty() && tokens.last().letter.isNull())
            tokens.last().literal += text;
        else
            tokens.append(Token{QChar(), 0, text});
    };
    const qsizetype size = pattern.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            if (i + 1 < size && pattern.at(i + 1) == u'\'') {
                addLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString quoted;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < size) {
                if (pattern.at(j) == u'\'') {
                    // A doubled quote inside a quoted piece is one quote and does not end the
                    // piece: 'o''clock' gives o'clock.
                    if (j + 1 < size && pattern.at(j + 1) == u'\'') {
                        quoted += u'\'';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                quoted += pattern.at(j++);
            }
            if (!closed)
                return std::nullopt;
            addLiteral(quoted);
            i = j;
        } else if (kPatternLetters.contains(c)) {
            qsizetype j = i;
            // A run of one letter is one field, and its length later decides the width or the kind
            // of name.
            while (j < size && pattern.at(j) == c)
                ++j;
            tokens.append(Token{c, int(j - i), {}});
            i = j;
        } else {
            addLiteral(QString(c));
            ++i;
        }
    }
    return tokens;
}

// Qt's writer reads '' as a quote inside a quoted piece, but a piece that starts with '' is a lone quote;
// so leading quotes go first as lone quotes and the rest is one piece.
QString quoted(const QString &text) {
    // The text o'clock becomes 'o''clock', while a text that is a single quote becomes just ''.
    qsizetype leading = 0;
    while (leading < text.size() && text.at(leading) == u'\'')
        ++leading;
    QString format = QString(QStringLiteral("''")).repeated(leading);
    if (leading < text.size())
        format += u'\'' + text.mid(leading).replace(u'\'', QStringLiteral("''")) + u'\'';
    return format;
}

// Widens but never cuts: 7 at width 2 gives "07", and 2024 at width 1 stays "2024".
QString padded(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// Builds a Qt format from fields and literal text. Qt reads a run of one letter as one field, so two
// fields that would touch with the same letter ("ddd" for a weekday, then "d") cannot both be fields;
// and two quoted pieces that touch would read as a quote, so touching text is quoted once.
class QtFormat {
public:
    // Waiting literal text will separate the fields, so any field may follow it; otherwise the
    // last letter written must differ from the new field's first.
    bool canAppendField(const QString &field) const {
        return !m_pending.isEmpty() || m_format.isEmpty() || m_format.back() != field.front();
    }
    void appendField(const QString &field) {
        flush();
        m_format += field;
    }
    // Only collects the text; the next field or result() writes it out, so pieces added in a row
    // share one pair of quotes.
    void appendLiteral(const QString &text) { m_pending += text; }
    QString result() {
        flush();
        return m_format;
    }

private:
    void flush() {
        if (!m_pending.isEmpty())
            m_format += quoted(m_pending);
        m_pending.clear();
    }
    QString m_format;
    QString m_pending;
};

// Day, month number and time fields shrink to a single Qt letter, which reads one or two digits:
// "dd" and "d" both become "d".
std::optional<QString> readingField(const Token &token, bool hasAmPm) {
    const int n = token.count;
    switch (token.letter.unicode()) {
    case u'y':
        if (n == 2)
            return QStringLiteral("yy");
        if (n == 1 || n == 3 || n == 4)
            return QStringLiteral("yyyy");
        return std::nullopt;
    case u'M':
    case u'L':
        if (n <= 2)
            return QStringLiteral("M");
        if (n <= 4)
            return QString(n, u'M');
        return std::nullopt;
    case u'd':
        return n <= 2 ? std::optional(QStringLiteral("d")) : std::nullopt;
    case u'E':
        if (n <= 3)
            return QStringLiteral("ddd");
        return n == 4 ? std::optional(QStringLiteral("dddd")) : std::nullopt;
    case u'a':
        return QStringLiteral("AP");
    case u'H':
        return n <= 2 ? std::optional(QStringLiteral("H")) : std::nullopt;
    case u'h':
        // Without an am/pm field Qt would read "h" as a 24-hour value, so such a pattern is
        // refused.
        return n <= 2 && hasAmPm ? std::optional(QStringLiteral("h")) : std::nullopt;
    case u'm':
        return n <= 2 ? std::optional(QStringLiteral("m")) : std::nullopt;
    case u's':
        return n <= 2 ? std::optional(QStringLiteral("s")) : std::nullopt;
    case u'S':
        return n == 3 ? std::optional(QStringLiteral("zzz")) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// A Qt field where Qt writes exactly what the pattern means, else the written text.
struct Written {
    // An empty field tells writingFormat to take `text` instead.
    QString field;
    QString text;
};

std::optional<Written> writtenField(const Token &token, const QDateTime &moment) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const int n = token.count;
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Up to two letters mean the same to Qt. Longer runs become padded digits, since "ddd" would
    // give Qt a weekday name; here it writes the 5th as "005".
    auto numeric = [n](const char *qtLetter, int value) {
        return n <= 2 ? Written{QString(n, QLatin1Char(*qtLetter)), {}} : Written{{}, padded(value, n)};
    };
    switch (token.letter.unicode()) {
    case u'y':
        if (n == 2)
            return Written{QStringLiteral("yy"), {}};
        // The letter count is a minimum width: 2024 gives "2024" for "y" and "02024" for "yyyyy".
        return Written{{}, padded(date.year(), n)};
    case u'M':
    case u'L':
        if (n <= 4)
            return Written{QString(n, u'M'), {}};
        return Written{{}, english.monthName(date.month(), QLocale::NarrowFormat)};
    case u'd':
        return numeric("d", date.day());
    case u'E':
        if (n <= 3)
            return Written{QStringLiteral("ddd"), {}};
        if (n == 4)
            return Written{QStringLiteral("dddd"), {}};
        return Written{{}, english.dayName(date.dayOfWeek(), QLocale::NarrowFormat)};
    case u'a':
        return Written{QStringLiteral("AP"), {}};
    case u'H':
        return numeric("H", time.hour());
    case u'h':
        // Hours 0 and 12 both give 12, and 13 gives 1, or "01" for "hh". Written as text because
        // Qt's own "h" counts to 23 when the format has no am/pm.
        return Written{{}, padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, n)};
    case u'K':
        return Written{{}, padded(time.hour() % 12, n)};
    // Counts from 1 to 24, so midnight is 24.
    case u'k':
        return Written{{}, padded(time.hour() == 0 ? 24 : time.hour(), n)};
    case u'm':
        return numeric("m", time.minute());
    case u's':
        return numeric("s", time.second());
    case u'S': {
        // The digits are a decimal fraction, so they are cut or filled on the right: 7 ms is
        // "007", which gives "00" for "SS" and "0070" for "SSSS".
        const QString millis = padded(time.msec(), 3);
        return Written{{}, n <= 3 ? millis.left(n) : millis.leftJustified(n, u'0')};
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QString> readingFormat(const QString &pattern) {
    const auto tokens = tokenize(pattern);
    if (!tokens)
        return std::nullopt;
    // Found before the loop, because the am/pm field may come after the hour, as in "hh:mm a".
    const bool hasAmPm = std::any_of(tokens->cbegin(), tokens->cend(),
                                     [](const Token &token) { return token.letter == u'a'; });
    QtFormat format;
    for (const Token &token : *tokens) {
        if (token.letter.isNull()) {
            // Qt's reader unquotes differently from its writer; no known layout has a quote.
            if (token.literal.contains(u'\''))
                return std::nullopt;
            format.appendLiteral(token.literal);
            continue;
        }
        const auto field = readingField(token, hasAmPm);
        // Touching fields that would merge end the attempt: "EEEd" maps to "ddd" and then "d",
        // which Qt would take for "dddd".
        if (!field || !format.canAppendField(*field))
            return std::nullopt;
        format.appendField(*field);
    }
    return format.result();
}

// The result may contain values of `moment` as fixed text, so it must be built anew for each
// moment.
std::optional<QString> writingFormat(const QString &pattern, const QDateTime &moment) {
    const auto tokens = tokenize(pattern);
    if (!tokens)
        return std::nullopt;
    QtFormat format;
    for (const Token &token : *tokens) {
        if (token.letter.isNull()) {
            format.appendLiteral(token.literal);
            continue;
        }
        const auto written = writtenField(token, moment);
        if (!written)
            return std::nullopt;
        // A field that would merge with the one before it is rendered in English at once and added
        // as text: on the 5th, "EEEd" gives ddd'5'.
        if (written->field.isEmpty())
            format.appendLiteral(written->text);
        else if (format.canAppendField(written->field))
            format.appendField(written->field);
        else
            format.appendLiteral(
                QLocale(QLocale::English, QLocale::UnitedStates).toString(moment, written->field));
    }
    return format.result();
}

} // namespace date_pattern
