#include "emulated_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <string>

#include "core/numbers.h"
#include "core/text_tables.h"

namespace kelvora::bench {
namespace {

constexpr int kReadyTimeoutMs = 10000;

std::string whole(std::int64_t v) { return formatNumber(v, Pattern::Whole); }

std::string settingsLine(int baudIndex, int comTimeMs) {
  return "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,1,1,1,1,1," +
         whole(baudIndex) + ",0,1,2,3,1," + whole(comTimeMs) +
         ",#TRUE#,#TRUE#,#TRUE#,#TRUE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";
}

bool writeFile(const QString& path, const std::string& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

bool startLoadsim(QProcess& sim, const QString& link, const std::string& baud, const std::string& loadKeys) {
  QStringList args{QStringLiteral("--link"), link, QStringLiteral("--baud"), QString::fromStdString(baud),
                   QStringLiteral("--quit-on-stdin-eof")};
  const std::string keys = "pc=1,mode=cc,cc=1" + (loadKeys.empty() ? "" : "," + loadKeys);
  for (const char* load : {"0", "1", "2", "3"})
    args << QStringLiteral("--load") << QString::fromStdString(load + ("," + keys));
  sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kelvora-loadsim"), args);
  if (!sim.waitForStarted(kReadyTimeoutMs)) return false;
  while (sim.waitForReadyRead(kReadyTimeoutMs))
    if (sim.canReadLine() && sim.readLine().startsWith("ready ")) return true;
  return false;
}

}  // namespace

EmulatedProgram::EmulatedProgram(int baudIndex, int comTimeMs, const std::string& loadKeys) {
  TextTables tables;
  tables.fill();
  const std::string* baud = tableEntry(tables.BaudRate, baudIndex);
  const QDir folder(dir_.path());
  ready_ = dir_.isValid() && baud != nullptr &&
           writeFile(folder.filePath(QStringLiteral("dsetSystem.ini")), settingsLine(baudIndex, comTimeMs)) &&
           startLoadsim(sim_, folder.filePath(QStringLiteral("COM1")), *baud, loadKeys);
}

EmulatedProgram::~EmulatedProgram() {
  if (sim_.state() == QProcess::NotRunning) return;
  sim_.closeWriteChannel();
  sim_.waitForFinished(kReadyTimeoutMs);
}

}  // namespace kelvora::bench
