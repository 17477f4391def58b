/*
 * Maps errno values to short Italian reasons, grouping those that share the same words. A value
 * without a case is logged with its number and the system's own text, and the user gets a sentence
 * naming the log.
 */
#include "platform/systemerror.h"

#include "platform/problemlog.h"

#include <cerrno>
#include <cstring>

// Callers must take errno right after the failed call, before another one overwrites it. From here
// on the argument is used, so the log's own file calls cannot change the value.
QString SystemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        // A full disk, a full quota and a file-size limit all mean the same to the user.
        return QStringLiteral("spazio insufficiente sul disco");
    case EACCES:
    case EPERM:
        return QStringLiteral("accesso negato");
    case EROFS:
        return QStringLiteral("il disco è protetto dalla scrittura");
    case ENOENT:
        return QStringLiteral("file o cartella inesistente");
    case ENOTDIR:
        return QStringLiteral("il percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("al posto del file c'è una cartella");
    case EEXIST:
        return QStringLiteral("il file esiste già");
    case ENAMETOOLONG:
        return QStringLiteral("nome del file troppo lungo");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case ENOMEM:
        return QStringLiteral("memoria insufficiente");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura sul disco");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("il file è in uso");
    // On Linux EWOULDBLOCK has this same value: a case of its own would be a duplicate label and
    // not compile.
    case EAGAIN:
        return QStringLiteral("il file è bloccato da un altro programma");
    case EXDEV:
        return QStringLiteral("il file si trova su un altro disco");
    case ELOOP:
        return QStringLiteral("troppi collegamenti simbolici nel percorso");
    case EINVAL:
        return QStringLiteral("operazione non valida per questo file");
    // Seeking on a pipe gives ESPIPE, hence the wording for names that hold no regular file.
    case ESPIPE:
        return NotARegularFileText();
    case EOPNOTSUPP:
        return QStringLiteral("operazione non supportata dal disco");
    default:
        // The number means nothing to the user: it goes to the log for whoever looks into it.
        ProblemLog::Write(QStringLiteral("errore di sistema n. %1 (%2)")
                              .arg(error)
                              .arg(QString::fromLocal8Bit(std::strerror(error))));
        return QStringLiteral("errore imprevisto del sistema, descritto nel file Velmora.log");
    }
}

QString NotARegularFileText()
{
    return QStringLiteral("non è un file regolare");
}
