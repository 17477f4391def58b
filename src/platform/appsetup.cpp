#include "platform/appsetup.h"
#include "platform/printdialogtranslator.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include <csignal>

namespace {

void installItalianTranslation(QApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_it", "qt_it"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    // Asked first, for the few texts of the print dialogs Qt's catalogue leaves in English.
    QCoreApplication::installTranslator(new PrintDialogTranslator(&app));
}

// The windows and templates name fonts of another platform; where they are missing, metric-close
// free fonts take their place.
void installFontSubstitutes()
{
    const QStringList families = QFontDatabase::families();
    auto substitute = [&](const QString& wanted, const QStringList& candidates) {
        if (families.contains(wanted, Qt::CaseInsensitive))
            return;
        QFont::insertSubstitutions(wanted, candidates);
    };
    const QStringList sans{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    const QStringList mono{QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    substitute(QStringLiteral("Verdana"), sans);
    // Tahoma is narrower than Verdana: Liberation Sans keeps captions inside their boxes.
    substitute(QStringLiteral("Tahoma"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    substitute(QStringLiteral("Courier New"), mono);
    substitute(QStringLiteral("Consolas"), mono);
}

} // namespace

void SetUpApplication(QApplication& app)
{
    // Past a file-size limit a write must fail with its reason, so the user reads the usual
    // message, instead of the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    installItalianTranslation(app);
    installFontSubstitutes();
}
