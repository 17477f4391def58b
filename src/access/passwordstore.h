#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Blanks and control characters trimmed from both ends, ASCII letters in upper case
// (no other character changes), as UTF-8 bytes: the form in which passwords are
// stored and compared, so case of ASCII letters and surrounding blanks never matter.
QByteArray NormalizePassword(const QString& typed);

// The Argon2id hash string of a normalised password (libsodium's interactive limits).
// Nothing when the hash cannot be computed (out of memory).
std::optional<QByteArray> Impronta(const QByteArray& normalizedPassword);

enum class PasswordCheck
{
    Accepted,
    Refused,
    ReadFailure
};

// The access password kept in the INI file "unins000.dll" of the program folder,
// section `Accesso`: the hash under `Impronta`, or, in files of earlier
// installations, the reversible `Valore` until the next change replaces it. The
// installation marks its file with `Iniziale=1`, which every change removes.
class PasswordStore
{
public:
    static constexpr const char* kFileName = "unins000.dll";

    explicit PasswordStore(QString filePath);
    static PasswordStore InProgramFolder(const QString& programFolder);

    const QString& FilePath() const { return m_filePath; }

    // A missing file or key is no failure: nothing typed matches it.
    PasswordCheck Check(const QString& typed) const;
    // Stores the hash of the normalised password and drops the legacy value and the
    // installation's mark, keeping every other line of the file. False when the file cannot
    // be read or written.
    bool Replace(const QString& newPassword) const;
    // Writes a file holding only the given password, marked as the installation's, unless a
    // file is already there.
    bool InstallIfMissing(const QString& initialPassword) const;
    // Whether the file still holds the installation's initial password: a hashed file by its
    // mark, a legacy file by its decoded value. No hash is computed. False for a missing,
    // unreadable or damaged file.
    bool HoldsInitialPassword(const QString& initialPassword) const;

private:
    QString m_filePath;
};
