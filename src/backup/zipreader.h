#pragma once
#include "backup/backupmanifest.h"

#include <QString>
#include <functional>

// Reads a backup file, which may come from anywhere: only a zip file whose members are plain
// files with safe relative names, each listed in its manifest with its size, is read, and no
// member is read past the size the manifest gives it (a zip bomb stops there). Every refusal
// throws BackupError with the reason.
class BackupReader
{
public:
    // Opens the file, checks its list of members and reads its manifest.
    explicit BackupReader(QString path);

    const BackupManifest& manifest() const { return m_manifest; }

    // Reads every member, checking its size and checksum against the manifest. Members for
    // which extract(name) is true are written under folder (which must exist), at their name;
    // the others are only checked. Refuses when the folder's disk has not the room they need.
    void readMembers(const QString& folder, const std::function<bool(const QString& name)>& extract) const;

private:
    QString m_path;
    BackupManifest m_manifest;
};

// Whether name is a relative path that stays inside the folder it is put in: no leading "/",
// no empty, "." or ".." part, no NUL.
bool IsSafeMemberName(const QString& name);
