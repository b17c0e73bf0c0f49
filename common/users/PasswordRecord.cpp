/*
 * Turns passwords into salted PBKDF2 records and checks typed passwords against them. Making and
 * verifying share one derivation, so both fold case and encode the text alike; verifying first
 * parses the record, then repeats the derivation with the salt and iteration count found there.
 * Nothing is kept between calls.
 */
#include "users/PasswordRecord.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace kelvo::PasswordRecord {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray pw = password.toLower().toUtf8();
    QByteArray out(kHashBytes, '\0');
    const int ok =
        PKCS5_PBKDF2_HMAC(pw.constData(), static_cast<int>(pw.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data()));
    // Empty marks a failure; a successful result is kHashBytes long, so callers can tell the two
    // apart by size.
    return ok == 1 ? out : QByteArray();
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString& record, Parsed& p) {
    const QStringList parts = record.trimmed().split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const qlonglong it = parts[1].toLongLong(&ok);
    // Checked while still 64 bits wide: a count of 4294967297 is refused here instead of wrapping
    // to 1 in the cast below.
    if (!ok || it < 1 || it > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A longer salt is accepted, but the hash must have the exact length, because verify compares
    // kHashBytes bytes of it.
    if (!salt || !hash || salt.decoded.size() < kSaltBytes || hash.decoded.size() != kHashBytes)
        return false;
    p.iterations = static_cast<int>(it);
    p.salt = salt.decoded;
    p.hash = hash.decoded;
    return true;
}

}  // namespace

QString make(const QString& password, int iterations) {
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        return {};
    const QByteArray hash = derive(password, salt, iterations);
    if (hash.isEmpty())
        return {};
    // Base64 never contains "$", so parse gets exactly four parts back.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool verify(const QString& record, const QString& typed) {
    Parsed p;
    if (!parse(record, p))
        return false;
    const QByteArray hash = derive(typed, p.salt, p.iterations);
    if (hash.size() != kHashBytes)
        return false;
    // Takes the same time wherever the bytes differ, so timing does not show how much matched.
    return CRYPTO_memcmp(hash.constData(), p.hash.constData(), kHashBytes) == 0;
}

bool isWellFormed(const QString& record) {
    Parsed p;
    return parse(record, p);
}

}  // namespace kelvo::PasswordRecord
