/*
 * Keeps the printer's correction as two entries of the settings file and converts offsets between
 * millimetres and comma text. Reading is lenient: what cannot be read or parsed becomes 0. Writing
 * is strict: it loads the file first, changes two values in that document and writes the whole of
 * it back, and gives up when the load fails. Both directions share one text form, so an offset
 * within the range that TestoScostamento writes is accepted again by LeggiScostamento.
 */
#include "labels/calibrazione.h"

#include "platform/atomicfile.h"
#include "platform/inidocument.h"
#include "platform/numbers.h"

#include <QDir>
#include <QRegularExpression>
#include <cmath>

namespace {

const QByteArray Sezione = QByteArrayLiteral("Calibrazione stampante");
const QByteArray ChiaveX = QByteArrayLiteral("ScostamentoX");
const QByteArray ChiaveY = QByteArrayLiteral("ScostamentoY");

// The settings file is small; anything larger is not ours and is not read into memory.
constexpr qint64 MassimaDimensione = 1 << 20;

// The settings file as it is; nothing when it exists but cannot be read whole (too large to be
// ours, no permission), so that a save never drops what it could not read.
std::optional<IniDocument> LeggiImpostazioni(const QString& path)
{
    IniDocument ini;
    if (LoadIniFile(path, ini, MassimaDimensione) != IniFileError::None)
        return std::nullopt;
    return ini;
}

double ScostamentoSalvato(const IniDocument& ini, const QByteArray& chiave)
{
    const std::optional<QByteArray> value = ini.Value(Sezione, chiave);
    if (!value)
        return 0;
    return LeggiScostamento(QString::fromUtf8(*value)).value_or(0);
}

} // namespace

// The name is appended as it is, so programFolder must already end with a separator.
QString PercorsoImpostazioni(const QString& programFolder)
{
    return programFolder + QStringLiteral("Velmora.ini");
}

std::optional<double> LeggiScostamento(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?\\d{1,2}(,\\d)?$"));
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch())
        return std::nullopt;
    const std::optional<double> value = TextToNumber(QString(trimmed).remove(QLatin1Char('+')));
    // The shape alone would let "10,5" or "99,9" through; the limit refuses them, while "-10,0"
    // passes.
    if (!value || std::abs(*value) > ScostamentoMassimo)
        return std::nullopt;
    return *value;
}

// Rounds to tenths first: 1.26 becomes 13 tenths, then "1,3". A tiny negative such as -0.04 rounds
// to minus zero, whose text "-0,0" is turned into "0,0".
QString TestoScostamento(double millimetres)
{
    const double tenths = std::round(millimetres * 10);
    QString text = QString::number(tenths / 10, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    return text == QStringLiteral("-0,0") ? QStringLiteral("0,0") : text;
}

Calibrazione LeggiCalibrazione(const QString& programFolder)
{
    const IniDocument ini = LeggiImpostazioni(PercorsoImpostazioni(programFolder)).value_or(IniDocument());
    return {ScostamentoSalvato(ini, ChiaveX), ScostamentoSalvato(ini, ChiaveY)};
}

bool ScriviCalibrazione(const QString& programFolder, const Calibrazione& calibrazione, QString* error)
{
    const QString path = PercorsoImpostazioni(programFolder);
    std::optional<IniDocument> read = LeggiImpostazioni(path);
    // Going on with an empty document here would wipe the other settings in the file.
    if (!read) {
        if (error)
            *error = QDir::toNativeSeparators(path) + QStringLiteral(": il file esistente non si può leggere");
        return false;
    }
    IniDocument& ini = *read;
    ini.SetValue(Sezione, ChiaveX, TestoScostamento(calibrazione.x).toUtf8());
    ini.SetValue(Sezione, ChiaveY, TestoScostamento(calibrazione.y).toUtf8());
    return WriteFileAtomically(path, ini.ToBytes(), error);
}
