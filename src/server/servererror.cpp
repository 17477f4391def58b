/*
 * Carries a server failure from where it is thrown to the user: the error holds its kind, the host
 * and two texts, and ServerErrorMessage turns it into one Italian sentence chosen by the kind. The
 * sentence shows the reason for some kinds and never the diagnostic, which goes to the problem
 * log.
 */
#include "server/servererror.h"

#include "platform/problemlog.h"

#include <utility>

// what() gives the reason, or the diagnostic when the reason is empty. The base class is
// initialised before the members, so both strings are read there before the moves below take their
// contents.
ServerError::ServerError(Kind kind, QString host, QString reason, QString diagnostic)
    : std::runtime_error((reason.isEmpty() ? diagnostic : reason).toStdString()), m_kind(kind), m_host(std::move(host)),
      m_reason(std::move(reason)), m_diagnostic(std::move(diagnostic))
{}

QString ServerErrorMessage(const ServerError& error)
{
    // The server's own words and the failed statement (the program's text, its values bound
    // apart) are for whoever looks into the problem later.
    ProblemLog::Write(QStringLiteral("server %1: %2%3")
                          .arg(error.host(), error.reason(),
                               error.diagnostic().isEmpty() ? QString() : QStringLiteral(" ") + error.diagnostic()));
    const QString& host = error.host();
    switch (error.kind()) {
    case ServerError::Kind::Setting:
        return QStringLiteral("L'impostazione della connessione al server non è valida: %1.").arg(error.reason());
    case ServerError::Kind::Unreachable:
        return QStringLiteral("Impossibile collegarsi al server %1: %2.").arg(host, error.reason());
    case ServerError::Kind::NeedsPassword:
        return QStringLiteral("Il server %1 chiede una password: scriverla nel file delle password di "
                              "PostgreSQL (~/.pgpass) o digitarla all'avvio.")
            .arg(host);
    case ServerError::Kind::Lost:
        return QStringLiteral("La connessione con il server %1 si è interrotta (%2): l'operazione non è stata "
                              "salvata, niente è stato scritto a metà.")
            .arg(host, error.reason());
    case ServerError::Kind::LostAtCommit:
        return QStringLiteral("La connessione con il server %1 si è interrotta mentre confermava l'operazione "
                              "(%2): controllare se è stata salvata prima di ripeterla.")
            .arg(host, error.reason());
    case ServerError::Kind::NotPrepared:
        return QStringLiteral("Il database del server %1 non contiene i dati di Velmora: prepararlo con "
                              "\"velmora-cli server-prepara\".")
            .arg(host);
    case ServerError::Kind::Older:
        return QStringLiteral("Il database del server %1 è di una versione precedente di Velmora: aggiornarlo "
                              "con \"velmora-cli server-prepara\".")
            .arg(host);
    case ServerError::Kind::Newer:
        // This text has no placeholder, so neither the host nor the reason reaches the user for
        // this kind.
        return NewerServerText;
    case ServerError::Kind::Foreign:
        return QStringLiteral("Il database del server %1 contiene dati che non sono di Velmora (%2).")
            .arg(host, error.reason());
    // Leaves the switch for the general sentence at the end.
    case ServerError::Kind::Failed:
        break;
    }
    return QStringLiteral("Il server %1 non ha eseguito l'operazione: %2.").arg(host, error.reason());
}
