/*
 * Wraps one OpenSSL digest context: the constructor starts it, add feeds it piece by piece, and
 * hexDigest ends it, turning 32 bytes into 64 characters.
 */
#include "backup/sha256.h"

#include <openssl/evp.h>

#include <new>

struct Sha256::Context
{
    EVP_MD_CTX* md = nullptr;
};

Sha256::Sha256() : m_context(std::make_unique<Context>())
{
    m_context->md = EVP_MD_CTX_new();
    if (!m_context->md || EVP_DigestInit_ex(m_context->md, EVP_sha256(), nullptr) != 1) {
        // Freed here because a constructor that throws never reaches the destructor; freeing null
        // is harmless.
        EVP_MD_CTX_free(m_context->md);
        throw std::bad_alloc();
    }
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context->md);
}

void Sha256::add(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        EVP_DigestUpdate(m_context->md, bytes.data(), static_cast<std::size_t>(bytes.size()));
}

QByteArray Sha256::hexDigest()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context->md, digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
}
