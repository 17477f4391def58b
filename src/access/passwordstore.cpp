#include "access/passwordstore.h"

#include "access/passwordcodec.h"
#include "platform/inidocument.h"
#include "platform/textrules.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sodium.h>

#include <array>

namespace {

const QByteArray kSection = "Accesso";
const QByteArray kHashKey = "Impronta";
const QByteArray kLegacyKey = "Valore";
const QByteArray kInitialKey = "Iniziale";

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

using HashBuffer = std::array<char, crypto_pwhash_STRBYTES>;

// The cost this program writes into its hashes (passes, KiB of memory, lanes), and the most a
// stored hash may ask for: a stronger setting of a later version still opens, while a tampered
// file asking for hours of work or gigabytes of memory per attempt is a read failure.
constexpr unsigned long long kWrittenPasses = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr unsigned long long kWrittenMemoryKiB = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
constexpr unsigned long long kMostPasses = 4 * kWrittenPasses;
constexpr unsigned long long kMostMemoryKiB = 4 * kWrittenMemoryKiB;

// Copies a stored hash into libsodium's fixed, zero-terminated buffer; nothing when it is
// not a whole hash string as crypto_pwhash_str writes it (16-byte salt, 32-byte hash) within
// the cost limits above, so that a cut or altered value is reported rather than taken for a
// different password.
std::optional<HashBuffer> ParseHash(const QByteArray& stored)
{
    static const QRegularExpression kShape(
        QStringLiteral("^\\$argon2id\\$v=19\\$m=([0-9]{1,10}),t=([0-9]{1,10}),p=([0-9]{1,3})"
                       "\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"));
    if (stored.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return std::nullopt;
    const QRegularExpressionMatch shape = kShape.match(QString::fromLatin1(stored));
    if (!shape.hasMatch())
        return std::nullopt;
    const unsigned long long memoryKiB = shape.capturedView(1).toULongLong();
    const unsigned long long passes = shape.capturedView(2).toULongLong();
    const unsigned long long lanes = shape.capturedView(3).toULongLong();
    if (memoryKiB > kMostMemoryKiB || passes > kMostPasses || lanes != 1)
        return std::nullopt;
    HashBuffer buffer{};
    std::copy(stored.begin(), stored.end(), buffer.begin());
    if (crypto_pwhash_str_needs_rehash(buffer.data(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0) {
        return std::nullopt;
    }
    return buffer;
}

// A decoded legacy value compared with a normalised password; the value may carry blanks.
bool LegacyValueIs(const QByteArray& decoded, const QByteArray& normalizedPassword)
{
    return TrimBlanks(std::string_view(decoded.constData(), static_cast<std::size_t>(decoded.size()))) ==
           std::string_view(normalizedPassword.constData(), static_cast<std::size_t>(normalizedPassword.size()));
}

} // namespace

QByteArray NormalizePassword(const QString& typed)
{
    return AsciiUpper(TrimBlanks(typed)).toUtf8();
}

std::optional<QByteArray> Impronta(const QByteArray& normalizedPassword)
{
    if (!SodiumReady())
        return std::nullopt;
    HashBuffer buffer{};
    if (crypto_pwhash_str(buffer.data(), normalizedPassword.constData(),
                          static_cast<unsigned long long>(normalizedPassword.size()), kWrittenPasses,
                          kWrittenMemoryKiB * 1024) != 0) {
        return std::nullopt;
    }
    return QByteArray(buffer.data());
}

PasswordStore::PasswordStore(QString filePath) : m_filePath(std::move(filePath)) {}

PasswordStore PasswordStore::InProgramFolder(const QString& programFolder)
{
    return PasswordStore(programFolder + QLatin1String(kFileName));
}

PasswordCheck PasswordStore::Check(const QString& typed) const
{
    IniDocument document;
    if (LoadIniFile(m_filePath, document) != IniFileError::None)
        return PasswordCheck::ReadFailure;
    const QByteArray entered = NormalizePassword(typed);

    if (const auto stored = document.Value(kSection, kHashKey)) {
        const auto hash = ParseHash(*stored);
        if (!hash || !SodiumReady())
            return PasswordCheck::ReadFailure;
        if (entered.isEmpty())
            return PasswordCheck::Refused;
        const bool match = crypto_pwhash_str_verify(hash->data(), entered.constData(),
                                                    static_cast<unsigned long long>(entered.size())) == 0;
        return match ? PasswordCheck::Accepted : PasswordCheck::Refused;
    }

    const auto decoded = DecodePassword(document.Value(kSection, kLegacyKey).value_or(QByteArray()));
    if (!decoded)
        return PasswordCheck::ReadFailure;
    // An empty stored password (no file, no key) must never open the program.
    if (entered.isEmpty())
        return PasswordCheck::Refused;
    return LegacyValueIs(*decoded, entered) ? PasswordCheck::Accepted : PasswordCheck::Refused;
}

namespace {

bool StoreHash(const QString& filePath, const QString& password, bool initial)
{
    IniDocument document;
    if (LoadIniFile(filePath, document) != IniFileError::None)
        return false;
    const auto hash = Impronta(NormalizePassword(password));
    if (!hash)
        return false;
    document.SetValue(kSection, kHashKey, *hash);
    document.RemoveKey(kSection, kLegacyKey);
    if (initial)
        document.SetValue(kSection, kInitialKey, "1");
    else
        document.RemoveKey(kSection, kInitialKey);
    return SaveIniFile(filePath, document) == IniFileError::None;
}

} // namespace

bool PasswordStore::Replace(const QString& newPassword) const
{
    return StoreHash(m_filePath, newPassword, false);
}

bool PasswordStore::InstallIfMissing(const QString& initialPassword) const
{
    if (QFileInfo::exists(m_filePath))
        return true;
    return StoreHash(m_filePath, initialPassword, true);
}

bool PasswordStore::HoldsInitialPassword(const QString& initialPassword) const
{
    if (!QFileInfo(m_filePath).isFile())
        return false;
    IniDocument document;
    if (LoadIniFile(m_filePath, document) != IniFileError::None)
        return false;
    if (const auto stored = document.Value(kSection, kHashKey))
        return ParseHash(*stored) && document.Value(kSection, kInitialKey) == QByteArray("1");
    const auto decoded = DecodePassword(document.Value(kSection, kLegacyKey).value_or(QByteArray()));
    if (!decoded)
        return false;
    const QByteArray initial = NormalizePassword(initialPassword);
    return !initial.isEmpty() && LegacyValueIs(*decoded, initial);
}
