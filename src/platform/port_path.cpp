#include "platform/port_path.h"

#include <QDir>
#include <QFileInfo>

namespace kelvora {

QString serialPortPath(int portNumber, const QString& programFolder, const QString& deviceFolder) {
  if (portNumber < 1) return {};
  const QString comName = QStringLiteral("COM%1").arg(portNumber);
#ifdef Q_OS_WIN
  Q_UNUSED(programFolder);
  Q_UNUSED(deviceFolder);
  return comName;
#else
  const QFileInfo local(QDir(programFolder).filePath(comName));
  if (local.exists() || local.isSymLink()) return local.filePath();
  const QDir dev(deviceFolder);
  const QString usb = dev.filePath(QStringLiteral("ttyUSB%1").arg(portNumber - 1));
  if (QFileInfo::exists(usb)) return usb;
  return dev.filePath(QStringLiteral("ttyS%1").arg(portNumber - 1));
#endif
}

}  // namespace kelvora
