#pragma once
#include <array>

#include "core/records.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace kelvora {

// The controls of the settings dialog's two pages, laid out at their design
// places and with their design texts. Every control carries its name as its
// object name.

// Page 1 "基本設定": the channel's own settings.
struct ChannelPage {
  QWidget* fraStd;
  QComboBox* cboUseModel;
  std::array<QRadioButton*, 2> optControl;  // 0 "Local", 1 "PC"
  QLabel* lblMaxAmp;
  QLineEdit* txtMaxAmp;
  QLabel* lblMaxPower;
  QLineEdit* txtMaxPower;
  std::array<QRadioButton*, 2> optTestMode;  // 0 "CC Mode", 1 "CR Mode"
  QLineEdit* txtTestData;
  QLabel* lblTestSymbol;
  QLineEdit* txtEndVolt;
};

// Page 2 "共通設定": the settings common to all channels.
struct CommonPage {
  QWidget* fraComm;
  QLineEdit* txtComPort;
  QComboBox* cboBaudRate;
  PerChannel<QLineEdit*> txtAddress;
  QLineEdit* txtComTime;
  QLineEdit* txtSampleTime;
};

ChannelPage buildChannelPage(QWidget* dialog);
CommonPage buildCommonPage(QWidget* dialog);

}  // namespace kelvora
