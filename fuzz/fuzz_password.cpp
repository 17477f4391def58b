// Any bytes as the password file: read, check, set and remove keys, write back. A tampered or
// damaged file is refused or read, never a crash, a hang or gigabytes of memory.
#include "access/passwordcodec.h"
#include "access/passwordstore.h"
#include "platform/inidocument.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const QString& passwordFile()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QString::fromLatin1(PasswordStore::kFileName));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    IniDocument document = IniDocument::FromBytes(bytes);
    if (document.ToBytes() != bytes)
        std::abort(); // an untouched document must write back byte for byte
    const auto value = document.Value("Accesso", "Valore");
    if (value) {
        if (const auto decoded = DecodePassword(*value); decoded && decoded->size() <= 255) {
            if (DecodePassword(EncodePassword(*decoded)) != decoded)
                std::abort();
        }
    }
    document.SetValue("Accesso", "Impronta", "x");
    if (document.Value("Accesso", "Impronta") != QByteArray("x"))
        std::abort();
    document.RemoveKey("Accesso", "Valore");
    if (document.Value("Accesso", "Valore"))
        std::abort();

    QFile file(passwordFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    // An empty entry stops after the stored value has been read and judged; a typed one runs
    // the whole check, within the hash limits the store accepts.
    const PasswordStore store(passwordFile());
    store.Check(QString());
    store.Check(QStringLiteral("prova"));
    return 0;
}
