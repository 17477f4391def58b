/*
 * Makes PDFs from the command line: a sheet of labels from texts given as options, or the card of
 * one archive position. Each command passes its arguments through parse, collects its texts, then
 * hands renderWithSymbol a function that fills the page template. The symbol bitmap has to be
 * written first, because that function receives its path; the PDF comes last. Problems are written
 * to standard error and come back as an exit code.
 */
#include "cli/printcommands.h"

#include "archive/archivio.h"
#include "archive/schedastampata.h"
#include "cli/symbolfile.h"
#include "labels/foglioetichette.h"
#include "report/reportrenderer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// kFailed is for work that could not be done, kUsage for a command line that parse refuses; the
// second is printed together with the usage line.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kEtichetteUsage = "etichette --pdf FILE [--descrizione TESTO] [--rigo1 TESTO ... --rigo6 TESTO]";
constexpr const char* kSchedaUsage = "scheda --pdf FILE --posizione N [--cartella CARTELLA]";

int fail(const QString& text)
{
    std::fprintf(stderr, "velmora-cli: %s\n", qPrintable(text));
    return kFailed;
}

int usage(const QString& problem, const char* usageLine)
{
    std::fprintf(stderr, "velmora-cli: %s\nUso: velmora-cli %s\n", qPrintable(problem), usageLine);
    return kUsage;
}

// Parses the options; on a bad command line returns the message to show.
bool parse(QCommandLineParser& parser, const QStringList& args, QString* problem)
{
    // Makes a single dash work like two, so -pdf is the option pdf; by default Qt would read it as
    // the short options p, d and f. The parser also skips the first entry of the list as the
    // program name, which is why one is put in front of args.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(QStringList{QStringLiteral("velmora-cli")} + args)) {
        *problem = parser.errorText();
        return false;
    }
    // Catches a text left without quotes: in --descrizione Vite M8 the option takes only Vite, and
    // M8 is refused here instead of being dropped.
    if (!parser.positionalArguments().isEmpty()) {
        *problem = QStringLiteral("argomento inatteso: %1").arg(parser.positionalArguments().first());
        return false;
    }
    // The value is empty both when the option is absent and when it is given with an empty text,
    // so one test covers the two.
    if (parser.value(QStringLiteral("pdf")).isEmpty()) {
        *problem = QStringLiteral("manca --pdf FILE");
        return false;
    }
    return true;
}

// The symbol bitmap is written into a folder of its own, so a batch run never touches the
// one the windows keep in the program folder.
int renderWithSymbol(const QString& description, const QString& pdf,
                     const std::function<ReportTemplate(const QString& bitmap)>& fill)
{
    // The folder and its bitmap are deleted when work goes out of scope, so the PDF must be
    // rendered before this function returns.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("impossibile creare una cartella temporanea: %1").arg(work.errorString()));
    const QString bitmap = work.filePath(QStringLiteral("CodiceQR.bmp"));
    QString error;
    if (!WriteLabelSymbolFile(description, bitmap, &error))
        return fail(error);
    if (!RenderReportToPdf(pdf, fill(bitmap), &error))
        return fail(error);
    return 0;
}

int runEtichette(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("pdf"), QString(), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("descrizione"), QString(), QStringLiteral("TESTO")});
    for (int n = 1; n <= 6; ++n)
        parser.addOption({QStringLiteral("rigo%1").arg(n), QString(), QStringLiteral("TESTO")});
    QString problem;
    if (!parse(parser, args, &problem))
        return usage(problem, kEtichetteUsage);

    EtichettaTesti testi;
    // The options count from 1 and the array from 0, so rigo6 goes to righe[5]; a line that was
    // not given stays empty.
    for (int n = 1; n <= 6; ++n)
        testi.righe[n - 1] = parser.value(QStringLiteral("rigo%1").arg(n));
    testi.descrizione = parser.value(QStringLiteral("descrizione"));
    return renderWithSymbol(testi.descrizione, parser.value(QStringLiteral("pdf")), [&](const QString& bitmap) {
        ReportTemplate foglio = ModelloFoglioEtichette();
        CompilaFoglioEtichette(foglio, testi, bitmap);
        return foglio;
    });
}

int runScheda(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("pdf"), QString(), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("posizione"), QString(), QStringLiteral("N")});
    parser.addOption({QStringLiteral("cartella"), QString(), QStringLiteral("CARTELLA")});
    QString problem;
    if (!parse(parser, args, &problem))
        return usage(problem, kSchedaUsage);

    // The paths end with a slash because the archive functions receive the folder as a plain
    // string. A relative --cartella is resolved against the current directory, while the default
    // is the folder of the program.
    const QString folder = parser.isSet(QStringLiteral("cartella"))
                               ? QDir(parser.value(QStringLiteral("cartella"))).absolutePath() + QLatin1Char('/')
                               : QCoreApplication::applicationDirPath() + QLatin1Char('/');
    if (!parser.isSet(QStringLiteral("posizione")))
        return fail(QStringLiteral("manca --posizione N (la posizione della scheda nell'archivio, da 1)"));
    bool ok = false;
    const int position = parser.value(QStringLiteral("posizione")).toInt(&ok);
    if (!ok || position < 1)
        return fail(QStringLiteral("posizione \"%1\" non valida: serve un numero da 1 in su")
                        .arg(parser.value(QStringLiteral("posizione"))));

    // Reading must not create an empty archive where there is none.
    const QString archive = PercorsoArchivio(folder);
    if (!QFileInfo(archive).isFile())
        return fail(QStringLiteral("archivio non trovato: %1").arg(QDir::toNativeSeparators(archive)));
    // Declared outside the try so that the card outlives the archive, which is closed before the
    // PDF is made.
    TSchedaArticolo scheda;
    try {
        Archivio archivio = ApriArchivio(folder);
        const int count = NumeroSchede(archivio);
        // Positions start at 1, so with 12 cards position 12 is the last one and 13 is refused.
        if (position > count) {
            return fail(
                QStringLiteral("la posizione %1 non esiste: l'archivio contiene %2 schede").arg(position).arg(count));
        }
        scheda = LeggiScheda(archivio, position);
        ChiudiArchivio(archivio);
    } catch (const ArchivioError& e) {
        return fail(QStringLiteral("archivio inaccessibile: %1").arg(QString::fromLocal8Bit(e.what())));
    }

    const TestiScheda testi = TestiDaScheda(scheda);
    return renderWithSymbol(scheda.testo(Campo::Descrizione), parser.value(QStringLiteral("pdf")),
                            [&](const QString& bitmap) {
                                ReportTemplate modello = ModelloSchedaArticolo();
                                CompilaSchedaArticolo(modello, testi, bitmap);
                                return modello;
                            });
}

} // namespace

CliCommand EtichetteCommand()
{
    return {"etichette", kEtichetteUsage, runEtichette};
}

CliCommand SchedaCommand()
{
    return {"scheda", kSchedaUsage, runScheda};
}
