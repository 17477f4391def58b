/*
 * Writes the user guide to the PDF file given with --pdf, joining the shared usage of the command
 * to runGuida, which builds the document and reports a failed write.
 */
#include "cli/guidacommand.h"

#include "app/userguide.h"
#include "cli/drawingcommands.h"

#include <QTextDocument>

namespace {

int runGuida(const CliCall& call)
{
    const auto guide = BuildUserGuide();
    QString error;
    if (!WriteUserGuidePdf(*guide, call.value(QStringLiteral("pdf")), &error))
        return CliCall::fail(QStringLiteral("impossibile scrivere la guida: %1").arg(error));
    return kCliOk;
}

} // namespace

CliCommand GuidaCommand()
{
    CliCommand command = DrawingCommandUsages().guida;
    command.run = runGuida;
    return command;
}
