/*
 * Folds the differences of two digests into one byte, which stays 0 only when all their bytes
 * agree.
 */
#include "status_page/token_match.h"

#include <QCryptographicHash>

namespace kelvora {

bool tokenMatches(QByteArrayView presented, QByteArrayView expected) {
  const QByteArray a = QCryptographicHash::hash(presented, QCryptographicHash::Sha256);
  const QByteArray b = QCryptographicHash::hash(expected, QCryptographicHash::Sha256);
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  // An empty expected token matches nothing, not even another empty one.
  return difference == 0 && !expected.isEmpty();
}

}  // namespace kelvora
