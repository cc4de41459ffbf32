#pragma once
#include <QString>

namespace kelvora {

// The device that stands for port "COMn" (n from 1).
// On Windows that is "COMn" itself. On POSIX it is a file or link named COMn in
// programFolder when one is there (the emulator and test rigs attach this way; a
// dangling link still counts, so a vanished emulator never redirects the program
// to a real port), else deviceFolder/ttyUSB<n-1>, else deviceFolder/ttyS<n-1>.
// A port number below 1 has no device: the result is empty.
QString serialPortPath(int portNumber, const QString& programFolder,
                       const QString& deviceFolder = QStringLiteral("/dev"));

}  // namespace kelvora
