#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "core/prompter.h"
#include "core/state.h"
#include "ui/kept_place.h"
#include "ui/program_rows.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;

namespace kelvora {

class ProgramPreviewView;

// "試験プログラム": a channel's step program (state.Programs) in a modeless
// window owned by the main window, so the bench goes on while it is open. The
// header's figures and the steps as a table, a preview of the course, the
// templates filled from the channel's settings and 試験条件, and program
// files to load and save. OK and 適用 take the shown channel's program only
// when it reads and the channel can run it (what it cannot is listed), and
// keep it in the channel's file; なし takes the channel's program away. A
// channel that tests takes no change. What is typed for each channel stays
// until it is taken or the dialog is closed.
class ProgramDialog : public QWidget {
 public:
  // keep: writes the channel's program file (none: removes it); false when it could not.
  using Keep = std::function<bool(Channel, const std::optional<StepProgram>&)>;
  ProgramDialog(State& state, Prompter& prompter, Keep keep, QWidget* owner);

  void openFor(Channel channel);
  void closeWithoutApplying() { close(); }
  int shownChannel() const { return shown_.index(); }

  // 適用: true when the shown channel's program was taken and kept.
  bool apply();
  // なし: the shown channel runs without a program.
  bool removeProgram();
  // The form from a template, filled from the shown channel's figures.
  void fillFromTemplate(std::size_t templateIndex);
  // A program file into the form, or the form into a file; false, and the
  // problem in an error box of `prompter`, when it could not be read or written.
  bool loadFrom(const QString& path);
  bool saveTo(const QString& path);

  ProgramFields typed() const;
  void fill(const ProgramFields& fields);

  QTableWidget& steps() const { return *grdSteps_; }
  QListWidget& refusals() const { return *lstRefusals_; }
  QLabel& message() const { return *lblMessage_; }
  ProgramPreviewView& previewView() const { return *picPreview_; }
  QLabel& previewNote() const { return *lblPreviewNote_; }
  QMenu& templateMenu() const { return *mnuTemplate_; }
  QPushButton& okButton() const { return *cmdOk_; }
  QPushButton& removeButton() const { return *cmdRemove_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void build();
  void connectHandlers();
  void showChannel(Channel ch);
  void refreshPreview();
  void say(const std::string& text, bool problem);
  bool refuseWhileTesting();
  void addRow(const StepRow& row);

  State& state_;
  Prompter& prompter_;
  Keep keep_;
  Channel shown_ = kCh1;
  PerChannel<ProgramFields> typed_;
  KeptPlace place_{*this};
  bool filling_ = false;

  QComboBox* cboChannel_;
  QLabel* lblTesting_;
  QPushButton* cmdTemplate_;
  QMenu* mnuTemplate_;
  QPushButton* cmdLoad_;
  QPushButton* cmdSave_;
  QLineEdit* txtName_;
  QLineEdit* txtRated_;
  QLineEdit* txtDeltaVolt_;
  QLineEdit* txtLowestVolt_;
  QLineEdit* txtLongest_;
  QLineEdit* txtMostAh_;
  QTableWidget* grdSteps_;
  QPushButton* cmdAddRow_;
  QPushButton* cmdRemoveRow_;
  ProgramPreviewView* picPreview_;
  QLabel* lblPreviewNote_;
  QListWidget* lstRefusals_;
  QLabel* lblMessage_;
  QPushButton* cmdOk_;
  QPushButton* cmdApply_;
  QPushButton* cmdRemove_;
  QPushButton* cmdCancel_;
};

}  // namespace kelvora
