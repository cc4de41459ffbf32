#pragma once
#include <array>

#include "core/channel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kelvora {

// The controls of the 試験条件 dialog, laid out in its groups with their texts
// and units. Every control carries its name as its object name.
struct TestOptionsForm {
  QComboBox* cboChannel;  // CH1..CH4
  QLabel* lblTesting;     // shown for a channel that tests

  QGroupBox* fraEnds;  // 終了条件
  QLineEdit* txtEndCapacity;
  QLineEdit* txtEndEnergy;
  QLineEdit* txtEndTime;
  QLabel* lblEndNote;  // beside the end voltage

  QGroupBox* fraGrade;  // 判定
  QLineEdit* txtRated;
  QLineEdit* txtPass;
  QLineEdit* txtResistanceLimit;
  QCheckBox* chkLeadAcid;    // the cell is lead-acid: its capacity is also given at 25 °C
  QCheckBox* chkGradeOnC25;  // grade on that figure

  QGroupBox* fraPulse;  // 内部抵抗測定
  QCheckBox* chkPulse;
  QLineEdit* txtPulseAmps;
  QLabel* lblSetpoint;  // I1 of the channel
  QLineEdit* txtPulseSec;
  QCheckBox* chkPulseStart;
  QLineEdit* txtPulseEveryMin;
  QLineEdit* txtPulseEveryPercent;
  QLabel* lblPulseNote;  // the poll period in CC, kCcOnlyNote in any other mode

  QLabel* lblMessage;  // why the last apply was refused
  QPushButton* cmdOk;
  QPushButton* cmdApply;
  QPushButton* cmdCancel;
};

inline constexpr const char* kCcOnlyNote = "内部抵抗の測定は CC モードのときだけ行います。";

// Builds the form into `dialog` with a layout of fixed size.
TestOptionsForm buildTestOptionsForm(QWidget* dialog);

}  // namespace kelvora
