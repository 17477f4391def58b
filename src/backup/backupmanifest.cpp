/*
 * Writes the list of what a backup holds as JSON and reads it back. ManifestFromJson checks the
 * format name, the version, the figures and the members in that order, and the first thing it
 * refuses gives the reason. A manifest it returns has whole counts that fit their types, a
 * well-formed checksum for each member, no name twice, and the archive among its members.
 */
#include "backup/backupmanifest.h"

#include "backup/backupfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

const QString kFormat = QStringLiteral("velmora-backup");

// A whole number in the range a file size or a count may have; none for anything else.
std::optional<std::int64_t> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // A double holds every whole number exactly up to 2^53, about 9.007e15; the limit lies just
    // below, so the cast loses nothing. 12.5 and -1 are refused.
    if (number < 0 || number > 9.0e15 || std::floor(number) != number)
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

bool isHexDigest(const QByteArray& text)
{
    // The 32 bytes of a SHA-256 make 64 hexadecimal digits. Capitals are refused, so that equal
    // checksums are also equal as text.
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

const BackupMember* BackupManifest::member(const QString& name) const
{
    const auto it = std::find_if(members.begin(), members.end(), [&](const BackupMember& m) { return m.name == name; });
    // The pointer leads into members: it holds only until that vector changes or the manifest is
    // destroyed. nullptr means there is no such member.
    return it == members.end() ? nullptr : &*it;
}

bool BackupManifest::hasDocuments() const
{
    // The slash matters: without it, a file whose name merely begins like the folder's would count
    // as a document.
    return std::any_of(members.begin(), members.end(),
                       [](const BackupMember& m) { return m.name.startsWith(DocumentsFolder + QLatin1Char('/')); });
}

std::int64_t BackupManifest::totalSize() const
{
    std::int64_t total = 0;
    for (const BackupMember& m : members)
        total += m.size;
    return total;
}

QByteArray ManifestToJson(const BackupManifest& manifest)
{
    QJsonArray members;
    for (const BackupMember& m : manifest.members) {
        members.append(QJsonObject{{QStringLiteral("nome"), m.name},
                                   {QStringLiteral("byte"), static_cast<double>(m.size)},
                                   {QStringLiteral("sha256"), QString::fromLatin1(m.sha256)}});
    }
    QJsonArray disagreeing;
    for (int position : manifest.disagreeing)
        disagreeing.append(position);
    QJsonObject root{{QStringLiteral("formato"), kFormat},
                     {QStringLiteral("versioneFormato"), BackupManifest::kFormatVersion},
                     {QStringLiteral("programma"), manifest.programVersion},
                     {QStringLiteral("creato"), manifest.created.toString(Qt::ISODate)},
                     {QStringLiteral("schede"), manifest.cards},
                     {QStringLiteral("movimenti"), static_cast<double>(manifest.movements)},
                     {QStringLiteral("schedeDiscordanti"), disagreeing},
                     {QStringLiteral("membri"), members}};
    if (!manifest.note.isEmpty())
        root.insert(QStringLiteral("nota"), manifest.note);
    // Compact: a folder where many cards disagree lists them all.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<BackupManifest> ManifestFromJson(const QByteArray& json, QString* reason)
{
    // Gives back the empty result itself, so each check can leave in a single return. The caller
    // may pass a null reason.
    const auto refuse = [&](const QString& why) -> std::optional<BackupManifest> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse(QStringLiteral("il contenuto del backup non si può leggere"));
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("formato")).toString() != kFormat)
        return refuse(QStringLiteral("il file non è un backup di Velmora"));
    // A missing version reads as -1 and is refused here too, like any number other than
    // kFormatVersion.
    if (root.value(QStringLiteral("versioneFormato")).toInt(-1) != BackupManifest::kFormatVersion)
        return refuse(QStringLiteral("il backup è stato fatto da una versione più recente del programma"));

    BackupManifest manifest;
    manifest.programVersion = root.value(QStringLiteral("programma")).toString();
    manifest.created = QDateTime::fromString(root.value(QStringLiteral("creato")).toString(), Qt::ISODate);
    manifest.note = root.value(QStringLiteral("nota")).toString();
    const std::optional<std::int64_t> cards = wholeNumber(root.value(QStringLiteral("schede")));
    const std::optional<std::int64_t> movements = wholeNumber(root.value(QStringLiteral("movimenti")));
    // A missing count is refused rather than read as 0, since wholeNumber gives none for a value
    // that is not a number. The upper limit is checked before the cast to int, which could not
    // hold a larger one.
    if (!manifest.created.isValid() || !cards || *cards > std::numeric_limits<int>::max() || !movements)
        return refuse(QStringLiteral("il contenuto del backup è incompleto"));
    manifest.cards = static_cast<int>(*cards);
    manifest.movements = *movements;
    // A missing list reads as an empty one: no card disagrees. The order is kept as written, and
    // checkAgainstManifest compares it element by element with an ascending list.
    for (const QJsonValue value : root.value(QStringLiteral("schedeDiscordanti")).toArray()) {
        const std::optional<std::int64_t> position = wholeNumber(value);
        if (!position || *position < 1 || *position > std::numeric_limits<int>::max())
            return refuse(QStringLiteral("il contenuto del backup è incompleto"));
        manifest.disagreeing.push_back(static_cast<int>(*position));
    }
    std::set<QString> names;
    for (const QJsonValue value : root.value(QStringLiteral("membri")).toArray()) {
        const QJsonObject object = value.toObject();
        BackupMember m;
        m.name = object.value(QStringLiteral("nome")).toString();
        m.sha256 = object.value(QStringLiteral("sha256")).toString().toLatin1();
        const std::optional<std::int64_t> size = wholeNumber(object.value(QStringLiteral("byte")));
        // insert gives false in second for a name already seen. With two members of one name,
        // member() would find only the first.
        if (m.name.isEmpty() || !size || !isHexDigest(m.sha256) || !names.insert(m.name).second)
            return refuse(QStringLiteral("il contenuto del backup è incompleto"));
        m.size = *size;
        manifest.members.push_back(std::move(m));
    }
    // Of the data files only the archive is required; a backup without a ledger, password or
    // settings file is accepted.
    if (!manifest.member(ArchiveMember))
        return refuse(QStringLiteral("il backup non contiene l'archivio delle schede"));
    return manifest;
}
