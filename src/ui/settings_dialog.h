#pragma once
#include <QWidget>

#include "core/prompter.h"
#include "core/state.h"
#include "ui/settings_pages.h"

class QPushButton;
class QTabBar;

namespace kelvora {

struct SettingEntries;
class FocusOutFilter;

// The modeless settings dialog frmSetting of one channel: its own settings on
// page 1, the settings common to all channels on page 2. Every box is limited to
// its range when the operator leaves it; the apply asks first, writes the records
// and marks the channel's settings for the push to its load. It never talks to a
// load and never writes a file.
class SettingsDialog : public QWidget {
  Q_OBJECT

 public:
  // owner: the main window, which the dialog stays above and is centred on.
  SettingsDialog(State& state, Prompter& prompter, QWidget* owner);
  // Drops the focus-out checks first: destroying the boxes moves the focus, and
  // a check must never run on a dialog that is half destroyed.
  ~SettingsDialog() override;

  // The click of channel `channel`'s "設定" button (0..3): loads the dialog for
  // that channel and shows it. Does nothing while the dialog is open.
  void openFor(Channel channel);
  bool isOpen() const { return open_; }
  // The end of the program: closes the dialog and writes nothing.
  void closeWithoutApplying();
  // "試験条件...": opens the 試験条件 dialog on the channel this one shows.
  QPushButton& testOptionsButton() { return *cmdTestOptions_; }
  // "試験プログラム...": opens the 試験プログラム dialog on the channel this one shows.
  QPushButton& programButton() { return *cmdProgram_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void connectHandlers();
  void load();
  void restoreDesignSelections();
  void fillLists();
  void setOuterSize();
  void centreOnOwner();

  void subUseModel_Limit();
  void subMaxAmp_Check();
  void subMaxPower_Check();
  void subTestData_Check();
  void subEndVolt_Check();
  void subSampleTime_Check();
  void subComTime_Check();
  void subAddress_Check(Channel box);
  void checkComPort();
  void makeAddressUnique(Channel box);
  void subTestSymbol_Display();
  void subControl_Enable();
  void subCommControl_Enable();
  void switchPage(int position);
  void onModelSelected();
  void onTestModeSelected();
  void apply();
  SettingEntries entries() const;

  State& state_;
  Prompter& prompter_;
  QTabBar* TabStrip1_;
  ChannelPage std_;
  CommonPage comm_;
  QPushButton* cmdChange_;
  QPushButton* cmdCancel_;
  QPushButton* cmdTestOptions_;
  QPushButton* cmdProgram_;
  FocusOutFilter* focusOut_ = nullptr;
  // Power limit of the model selected in the dialog; bound of the max-power check.
  double ModelMaxPower_ = 0;
  bool open_ = false;
};

}  // namespace kelvora
