#include "platform/coresetup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <cstdio>

namespace {

void keepSeriousMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toUtf8().constData());
}

} // namespace

void SetUpCoreApplication(QCoreApplication& app)
{
    // Past a file-size limit a write must fail with its reason, so the user reads the usual
    // message, instead of the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void InstallSeriousMessagesOnly()
{
    qInstallMessageHandler(keepSeriousMessages);
}
