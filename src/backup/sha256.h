#pragma once
#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// SHA-256 of a stream of bytes, through OpenSSL's libcrypto: it uses the processor's SHA
// instructions where there are any, several times faster than a portable implementation over
// the hundreds of megabytes a backup writes and reads back.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(QByteArrayView bytes);
    // The digest in lower-case hexadecimal; the object is then spent.
    QByteArray hexDigest();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};
