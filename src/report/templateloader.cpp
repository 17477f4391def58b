/*
 * Turns the JSON description of a report template into a ReportTemplate, checking values as it
 * reads them. Small helpers each read one key and throw Failure on a value they cannot accept;
 * parseObject and parseTemplate build the structures out of them, stopping at the first problem.
 * ParseReportTemplate turns that exception into an empty result and a message, and
 * LoadReportTemplate puts the path in front of it. BuiltInTemplate goes through the same path once
 * for each resource and keeps the result in a table shared by all threads.
 */
#include "report/templateloader.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <mutex>

namespace {

// Carries the finished message from the point of failure to ParseReportTemplate, which catches it,
// so callers get a text and not an exception.
struct Failure
{
    QString text;
};

// An empty where leaves out the prefix; where "Totale" and what "nome ripetuto" give "Totale: nome
// ripetuto".
[[noreturn]] void fail(const QString& where, const QString& what)
{
    throw Failure{where.isEmpty() ? what : where + QStringLiteral(": ") + what};
}

// Only an absent key gives the fallback. An explicit null is a value of the wrong type and fails
// like a string would.
double number(const QJsonObject& object, const char* key, double fallback, const QString& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        fail(where, QStringLiteral("\"%1\" deve essere un numero").arg(QLatin1String(key)));
    return value.toDouble();
}

bool flag(const QJsonObject& object, const char* key, const QString& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return false;
    if (!value.isBool())
        fail(where, QStringLiteral("\"%1\" deve essere true o false").arg(QLatin1String(key)));
    return value.toBool();
}

QString text(const QJsonObject& object, const char* key, const QString& fallback, const QString& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    if (!value.isString())
        fail(where, QStringLiteral("\"%1\" deve essere un testo").arg(QLatin1String(key)));
    return value.toString();
}

// Goes through text(), so a value that is not a string is refused there. An absent key and an
// empty string both give the fallback.
unsigned colour(const QJsonObject& object, const char* key, unsigned fallback, const QString& where)
{
    const QString value = text(object, key, QString(), where);
    if (value.isEmpty())
        return fallback;
    bool ok = false;
    // ok stays false when the value is not '#' and six more characters, so the one test below
    // covers both a wrong shape and digits that do not convert. "#FF8000" gives 0xFF8000.
    const unsigned rgb = value.startsWith(u'#') && value.size() == 7 ? value.mid(1).toUInt(&ok, 16) : 0;
    if (!ok)
        fail(where, QStringLiteral("colore \"%1\" non valido (atteso #RRGGBB)").arg(value));
    return rgb;
}

// Four numbers: left, top, width, height; sizes never negative.
QRectF rectangle(const QJsonObject& object, const QString& where)
{
    const QJsonArray values = object.value(QLatin1String("rect")).toArray();
    // A missing "rect", or one that is not an array, has become an empty array and is refused by
    // this same test.
    if (values.size() != 4)
        fail(where, QStringLiteral("\"rect\" deve avere quattro numeri"));
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (!values[i].isDouble() || !std::isfinite(values[i].toDouble()))
            fail(where, QStringLiteral("\"rect\" deve avere quattro numeri"));
        v[i] = values[i].toDouble();
    }
    if (v[2] < 0 || v[3] < 0)
        fail(where, QStringLiteral("larghezza e altezza non possono essere negative"));
    return QRectF(v[0], v[1], v[2], v[3]);
}

ReportObject parseObject(const QJsonValue& value, int index)
{
    if (!value.isObject())
        fail(QStringLiteral("oggetto %1").arg(index + 1), QStringLiteral("non è un oggetto"));
    const QJsonObject json = value.toObject();
    const QString name = json.value(QLatin1String("name")).toString();
    // Until the name is known the object is called by its place, counted from one: index 0 is
    // "oggetto 1". A name that is not a string reads as empty and ends here too.
    if (name.isEmpty())
        fail(QStringLiteral("oggetto %1").arg(index + 1), QStringLiteral("manca il nome"));
    const QString& where = name;

    ReportObject object;
    object.name = name;
    const QString kind = text(json, "kind", QString(), where);
    if (kind == QLatin1String("line"))
        object.kind = ReportObjectKind::Line;
    else if (kind == QLatin1String("text"))
        object.kind = ReportObjectKind::Text;
    else if (kind == QLatin1String("picture"))
        object.kind = ReportObjectKind::Picture;
    else
        fail(where, QStringLiteral("tipo \"%1\" sconosciuto").arg(kind));

    object.rect = rectangle(json, where);
    // The member's own initial value is passed as the fallback, so the defaults live in
    // ReportObject alone and the range check after it covers them as well.
    object.lineWidth = number(json, "lineWidth", object.lineWidth, where);
    if (object.lineWidth <= 0)
        fail(where, QStringLiteral("\"lineWidth\" deve essere positivo"));
    object.color = colour(json, "color", object.color, where);

    object.text = text(json, "text", QString(), where);
    object.fontFamily = text(json, "font", object.fontFamily, where);
    object.points = number(json, "points", object.points, where);
    if (object.points <= 0)
        fail(where, QStringLiteral("\"points\" deve essere positivo"));
    object.bold = flag(json, "bold", where);
    const QString align = text(json, "align", QStringLiteral("left"), where);
    if (align == QLatin1String("left"))
        object.align = ReportAlign::Left;
    else if (align == QLatin1String("center"))
        object.align = ReportAlign::Center;
    else if (align == QLatin1String("right"))
        object.align = ReportAlign::Right;
    else
        fail(where, QStringLiteral("allineamento \"%1\" sconosciuto").arg(align));
    object.wordWrap = flag(json, "wordWrap", where);
    object.frame = flag(json, "frame", where);
    // Assigned only when the key is present; otherwise fill stays as ReportObject initialises it.
    // The fallback matters just for an empty string.
    if (json.contains(QLatin1String("fill")))
        object.fill = colour(json, "fill", 0xFFFFFF, where);

    object.placeholder = text(json, "placeholder", QString(), where);
    return object;
}

ReportTemplate parseTemplate(const QByteArray& bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // A syntax error belongs to no object, so the message carries the parser's offset in place of
    // a name.
    if (parseError.error != QJsonParseError::NoError)
        fail(QString(),
             QStringLiteral("JSON non valido (posizione %1): %2").arg(parseError.offset).arg(parseError.errorString()));
    if (!document.isObject())
        fail(QString(), QStringLiteral("il modello deve essere un oggetto JSON"));
    const QJsonObject root = document.object();

    ReportTemplate result;
    result.title = text(root, "title", QString(), QString());
    // Without a "page" the lookups run on an empty object: paper keeps its default, the
    // orientation is portrait and the margins are not touched.
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    const QString pageWhere = QStringLiteral("pagina");
    result.page.paper = text(page, "paper", result.page.paper, pageWhere);
    if (result.page.paper != QLatin1String("A4"))
        fail(pageWhere, QStringLiteral("formato \"%1\" non gestito").arg(result.page.paper));
    const QString orientation = text(page, "orientation", QStringLiteral("portrait"), pageWhere);
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        fail(pageWhere, QStringLiteral("orientamento \"%1\" sconosciuto").arg(orientation));
    result.page.landscape = orientation == QLatin1String("landscape");
    if (page.contains(QLatin1String("margins"))) {
        // Wrapped under the key "rect" so that rectangle() can check the four numbers. Its width
        // and height then carry the right and bottom margins: [10, 15, 12, 20] gives left 10, top
        // 15, right 12, bottom 20.
        const QJsonObject margins{{QStringLiteral("rect"), page.value(QLatin1String("margins"))}};
        const QRectF m = rectangle(margins, pageWhere);
        result.page.margins = QMarginsF(m.left(), m.top(), m.width(), m.height());
    }

    const QJsonArray objects = root.value(QLatin1String("objects")).toArray();
    QSet<QString> names;
    for (int i = 0; i < objects.size(); ++i) {
        ReportObject object = parseObject(objects[i], i);
        // Names are unique within a template, since messages identify an object by its name.
        if (names.contains(object.name))
            fail(object.name, QStringLiteral("nome ripetuto"));
        names.insert(object.name);
        result.objects.push_back(std::move(object));
    }
    return result;
}

} // namespace

std::optional<ReportTemplate> ParseReportTemplate(const QByteArray& json, QString* error)
{
    try {
        return parseTemplate(json);
    } catch (const Failure& failure) {
        if (error)
            *error = failure.text;
        return std::nullopt;
    }
}

std::optional<ReportTemplate> LoadReportTemplate(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    std::optional<ReportTemplate> result = ParseReportTemplate(file.readAll(), error);
    // The path is added here because the parser sees only bytes; a message may read "path: oggetto
    // 3: manca il nome".
    if (!result && error)
        *error = path + QStringLiteral(": ") + *error;
    return result;
}

ReportTemplate BuiltInTemplate(const QString& resourcePath)
{
    // A compiled-in template never changes while the program runs: it is parsed on first use
    // and then copied, so a batch of many sheets does not read the same description again.
    static std::mutex mutex;
    static QHash<QString, ReportTemplate> parsed;
    // Held through the lookup, the parsing and the copy made for the caller. A second thread waits
    // instead of parsing the same resource, and no insertion can move the entries while one is
    // being copied.
    const std::lock_guard lock(mutex);
    if (const auto known = parsed.constFind(resourcePath); known != parsed.cend())
        return *known;
    QString error;
    std::optional<ReportTemplate> result = LoadReportTemplate(resourcePath, &error);
    // qFatal ends the process, so the result is present below and a failed parse is never stored.
    if (!result)
        qFatal("%s", qPrintable(error));
    return *parsed.emplace(resourcePath, std::move(*result));
}
