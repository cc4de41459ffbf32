#pragma once
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

#include "support/spawned_process.h"

namespace kelvora::test {

// A D-Bus daemon of the test's own (dbus-daemon, package dbus) with a minimal
// configuration written into `folder`: any client may own any name and call
// anything, as the system bus lets logind and the program. It ends with the
// object, after the connections made through it.
class PrivateBus {
 public:
  static constexpr int kHangGuardMs = 10000;

  explicit PrivateBus(const std::filesystem::path& folder);
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // False when dbus-daemon is not installed: the tests skip.
  bool installed() const { return installed_; }
  // What failed to start; empty when the bus runs.
  const std::string& problem() const { return problem_; }
  // A new connection of this process to the bus.
  QDBusConnection connect();

 private:
  bool installed_ = false;
  std::string problem_;
  QString address_;
  std::unique_ptr<SpawnedProcess> daemon_;
  QStringList connections_;
};

}  // namespace kelvora::test
