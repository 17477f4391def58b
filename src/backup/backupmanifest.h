#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What a backup holds, written into it as its last member: the program that made it, when, the
// number of cards and of movements, the cards whose stock was not the one their movements lead
// to in the data copied (a difference the user had not yet recorded), and each member with its
// size and SHA-256 checksum.
struct BackupMember
{
    QString name; // relative, "/" between folders
    std::int64_t size = 0;
    QByteArray sha256; // lower-case hexadecimal
};

struct BackupManifest
{
    static constexpr int kFormatVersion = 1;

    QString programVersion;
    QDateTime created;
    int cards = 0;
    std::int64_t movements = 0;
    std::vector<int> disagreeing; // positions, ascending
    QString note;                 // "Dati messi da parte prima di un ripristino", or empty
    std::vector<BackupMember> members;

    const BackupMember* member(const QString& name) const;
    bool hasDocuments() const;
    std::int64_t totalSize() const;
};

QByteArray ManifestToJson(const BackupManifest& manifest);
// Nothing when the bytes are not a manifest of a backup this program can read; *reason says why.
std::optional<BackupManifest> ManifestFromJson(const QByteArray& json, QString* reason);
