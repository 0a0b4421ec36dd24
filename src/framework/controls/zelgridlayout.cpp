/*
 * Turns a grid's columns into layout text and reads them back. write puts the magic line first,
 * then a "[Column]" line per column followed by its escaped Key=Value lines. read checks the magic
 * line and fills detached columns block by block. Any malformed line or value refuses the whole
 * text. Only once every line has passed is each column copied into a new one made for the grid.
 */
#include "zelgridlayout.h"

#include <QStringList>

namespace ZelGridLayout {

namespace {

const QString Magic = QStringLiteral("Quintaris grid layout 1");
const QString ColumnHeader = QStringLiteral("[Column]");

// Keeps every value on one line. The backslash itself is doubled so that it cannot be mistaken for
// an escape: "C:\new" is written as "C:\\new", while a real line feed becomes "\n".
QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// Undoes escaped. A lone trailing backslash, or an escape other than \\, \n or \r, makes the value
// invalid; for example "a\t" gives nothing.
std::optional<QString> unescaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= value.size())
            return std::nullopt;
        const QChar e = value.at(i);
        if (e == u'\\')
            out += u'\\';
        else if (e == u'n')
            out += u'\n';
        else if (e == u'r')
            out += u'\r';
        else
            return std::nullopt;
    }
    return out;
}

QString colorText(const QColor &c)
{
    return c.isValid() ? c.name(QColor::HexArgb) : QString();
}

// An invalid colour is written as empty text, and empty text reads back as a default (invalid)
// QColor, so an unset colour survives the round trip. Any other text must parse as a valid colour.
std::optional<QColor> colorOf(const QString &text)
{
    if (text.isEmpty())
        return QColor();
    const QColor c = QColor::fromString(text);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

// Only exactly "1" or "0" is accepted; "true" is refused.
std::optional<bool> boolOf(const QString &text)
{
    if (text == u'1')
        return true;
    if (text == u'0')
        return false;
    return std::nullopt;
}

std::optional<int> intOf(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

QByteArray write(const std::vector<const TZelColumn *> &columns)
{
    // The magic line comes first; read refuses any text that does not start with it.
    QStringList lines{Magic};
    auto put = [&lines](const char *key, const QString &value) {
        lines << QLatin1String(key) + u'=' + escaped(value);
    };
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    for (const TZelColumn *c : columns) {
        lines << ColumnHeader;
        put("FieldName", c->FieldName());
        // Title, alignment and font are written only when the column has its own, so a column read
        // back without them keeps TZelColumn's defaults.
        if (c->hasOwnTitle())
            put("Title", c->Title());
        put("TitleFontColor", colorText(c->TitleFontColor()));
        if (c->hasOwnAlignment())
            put("Alignment", QString::number(int(c->Alignment())));
        put("Width", QString::number(c->Width()));
        put("Visible", flag(c->Visible()));
        put("ReadOnly", flag(c->ReadOnly()));
        if (c->hasOwnFont())
            put("Font", c->Font().toString());
        put("Color", colorText(c->Color()));
        put("ButtonStyle", QString::number(int(c->ButtonStyle())));
        // Each pick-list item gets its own line, and read appends the items in this order; an
        // empty list writes no line.
        for (const QString &item : c->PickList())
            put("PickList", item);
        put("CanSelectTitle", flag(c->CanSelectTitle()));
        put("HasEditButton", flag(c->HasEditButton()));
        put("SecondLine", c->SecondLine());
        put("SecondLineColor", colorText(c->SecondLineColor()));
    }
    // The last line also ends with a line feed, and read drops the empty piece this leaves after
    // the split.
    return (lines.join(u'\n') + u'\n').toUtf8();
}

std::optional<std::vector<std::unique_ptr<TZelColumn>>> read(const QByteArray &text, TZelDBGrid *grid)
{
    const QString all = QString::fromUtf8(text);
    QStringList lines = all.split(u'\n');
    // Only the final empty piece is dropped. An empty line anywhere else later fails the "="
    // check.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first() != Magic)
        return std::nullopt;
    std::vector<std::unique_ptr<TZelColumn>> columns;
    // Columns are read into detached objects so a half-read file changes nothing.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line == ColumnHeader) {
            columns.push_back(std::make_unique<TZelColumn>(nullptr));
            continue;
        }
        // A key line before the first "[Column]" line has no column to belong to, so the text is
        // refused.
        if (columns.empty())
            return std::nullopt;
        const qsizetype eq = line.indexOf(u'=');
        // A result of -1 (no "=") or 0 (empty key) refuses the text. Only the first "=" splits the
        // line, so a value may contain more of them.
        if (eq <= 0)
            return std::nullopt;
        const QString key = line.left(eq);
        const std::optional<QString> value = unescaped(line.mid(eq + 1));
        if (!value)
            return std::nullopt;
        TZelColumn &c = *columns.back();
        bool ok = true;
        if (key == u"FieldName") {
            c.setFieldName(*value);
        } else if (key == u"Title") {
            c.setTitle(*value);
        } else if (key == u"TitleFontColor") {
            const auto v = colorOf(*value);
            ok = v.has_value();
            if (ok) {
                c.setTitleFontColor(*v);
                c.setInitialTitleFontColor(*v);
            }
        } else if (key == u"Alignment") {
            const auto v = intOf(*value);
            ok = v.has_value();
            if (ok)
                c.setAlignment(Qt::Alignment(*v));
        } else if (key == u"Width") {
            const auto v = intOf(*value);
            // A negative width refuses the file; zero is allowed.
            ok = v.has_value() && *v >= 0;
            if (ok)
                c.setWidth(*v);
        } else if (key == u"Visible" || key == u"ReadOnly" || key == u"CanSelectTitle" ||
                   key == u"HasEditButton") {
            const auto v = boolOf(*value);
            ok = v.has_value();
            if (ok) {
                if (key == u"Visible")
                    c.setVisible(*v);
                else if (key == u"ReadOnly")
                    c.setReadOnly(*v);
                else if (key == u"CanSelectTitle")
                    c.setCanSelectTitle(*v);
                else
                    c.setHasEditButton(*v);
            }
        } else if (key == u"Font") {
            QFont f;
            ok = f.fromString(*value);
            if (ok)
                c.setFont(f);
        } else if (key == u"Color" || key == u"SecondLineColor") {
            const auto v = colorOf(*value);
            ok = v.has_value();
            if (ok)
                key == u"Color" ? c.setColor(*v) : c.setSecondLineColor(*v);
        } else if (key == u"ButtonStyle") {
            const auto v = intOf(*value);
            // The style must lie between cbsAuto and cbsNone; a number one past cbsNone refuses
            // the whole file.
            ok = v.has_value() && *v >= cbsAuto && *v <= cbsNone;
            if (ok)
                c.setButtonStyle(TColumnButtonStyle(*v));
        } else if (key == u"PickList") {
            // Each PickList line is appended to the items read so far for this column.
            c.setPickList(c.PickList() << *value);
        } else if (key == u"SecondLine") {
            // The second line is free text and is taken without any check.
            c.setSecondLine(*value);
        }
        // Keys of later versions are passed over.
        if (!ok)
            return std::nullopt;
    }
    // The columns belong to the grid only now that the whole file has been read.
    std::vector<std::unique_ptr<TZelColumn>> owned;
    for (auto &c : columns) {
        // assign copies each detached column into one made with the grid; the detached objects are
        // freed when columns goes out of scope.
        auto column = std::make_unique<TZelColumn>(grid);
        column->assign(*c);
        owned.push_back(std::move(column));
    }
    return owned;
}

} // namespace ZelGridLayout
