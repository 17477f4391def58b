#include "platform/appsetup.h"
#include "platform/coresetup.h"
#include "platform/printdialogtranslator.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

namespace {

// Qt's base texts are installed by the core set-up; these are the rest of its catalogue.
void installItalianTranslation(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qt_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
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
    SetUpCoreApplication(app);
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    installItalianTranslation(app);
    installFontSubstitutes();
    // Every window's icon, and the desktop entry that names the same icon on the menu.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/velmora.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
}
