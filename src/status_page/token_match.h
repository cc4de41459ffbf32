#pragma once
#include <QByteArrayView>

namespace kelvora {

// Whether a request's token is the page's: the SHA-256 digests of both are
// compared byte for byte to their end, so the time taken tells nothing of how
// much of a guess was right, nor of the token's length.
bool tokenMatches(QByteArrayView presented, QByteArrayView expected);

}  // namespace kelvora
