/*
 * Edits one channel's step program as raw text and turns it into a StepProgram only when it is
 * needed. typed() gathers the widgets into ProgramFields and readProgramFields reads those for the
 * preview, for apply() and for saveTo(); fill() goes the other way, for drafts, templates and
 * loaded files. shown_ names the channel on the form and typed_ holds a draft per channel, so the
 * form must be stored under shown_ before another channel is shown. Templates and loaded files
 * change the form alone. In this code state_.Programs changes in apply() and removeProgram(), each
 * time after keep_ has succeeded.
 */
#include "ui/program_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "chart/gothic_font.h"
#include "program/program_checks.h"
#include "program/program_preview.h"
#include "program/program_templates.h"
#include "program/program_text.h"
#include "ui/program_preview_view.h"

namespace kelvora {
namespace {

// Far more than any program a person writes.
constexpr qint64 kMostFileBytes = 1 << 20;

// The order is shared by the header labels, by typed() and by addRow(), which lists a StepRow's
// texts in it. A new column goes before kColumns, which serves as the count.
enum Column { kLabel, kKind, kSetting, kEnds, kColumns };

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

template <typename W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QPushButton* button(QWidget* parent, const char* name, const char* text) {
  auto* b = named(new QPushButton(QString::fromUtf8(text), parent), name);
  b->setAutoDefault(false);
  return b;
}

// The figures a template starts from: the channel's setpoint and end voltage,
// and the rated capacity of its 試験条件.
TemplateFigures channelFigures(const State& state, Channel ch) {
  // Whatever the channel has no positive value for keeps the figure TemplateFigures starts with.
  // The power comes last because it multiplies the two figures settled before it: 5 A and 10.5 V
  // give 52.5 W.
  TemplateFigures figures;
  const ChannelSetting& setting = state.Setting[ch];
  // TestData is taken as a current in CC mode alone; in another mode the same field does not set
  // the amperes.
  if (setting.TestMode == kModeCC && setting.TestData > 0) figures.amp = setting.TestData;
  if (setting.EndVolt > 0) figures.endVolt = setting.EndVolt;
  if (state.Options[ch].RatedAh > 0) figures.ratedAh = state.Options[ch].RatedAh;
  // The power the current draws at the end voltage: a level the channel was set up for.
  figures.watt = figures.amp * figures.endVolt;
  return figures;
}

}  // namespace

ProgramDialog::ProgramDialog(State& state, Prompter& prompter, Keep keep, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      prompter_(prompter),
      keep_(std::move(keep)) {
  setObjectName(QStringLiteral("frmProgram"));
  setWindowTitle(QStringLiteral("試験プログラム"));
  setFont(gothicFont(9, false));
  // The widgets must exist before they are connected. The channel list must also be filled first:
  // its first item becomes the current one and signals a change, and the handler would then read a
  // form that is not built yet.
  build();
  connectHandlers();
}

void ProgramDialog::build() {
  auto* top = new QHBoxLayout;
  cboChannel_ = named(new QComboBox(this), "cboChannel");
  // The handler turns an item's position straight back into a Channel, and showChannel() does the
  // reverse, so the items must stand in the order of the channels' indices.
  for (Channel ch : kChannels) cboChannel_->addItem(q(channelName(ch)));
  lblTesting_ = named(new QLabel(QStringLiteral("試験中のため変更できません"), this), "lblTesting");
  lblTesting_->setStyleSheet(QStringLiteral("color: darkred"));
  cmdTemplate_ = button(this, "cmdTemplate", "テンプレート");
  mnuTemplate_ = new QMenu(cmdTemplate_);
  for (std::size_t i = 0; i < kProgramTemplates.size(); ++i) {
    QAction* action = mnuTemplate_->addAction(q(std::string(kProgramTemplates[i].name)));
    // The index is captured by value, since the action is triggered long after the loop has ended.
    connect(action, &QAction::triggered, this, [this, i] { fillFromTemplate(i); });
  }
  cmdTemplate_->setMenu(mnuTemplate_);
  cmdLoad_ = button(this, "cmdLoad", "読み込み...");
  cmdSave_ = button(this, "cmdSave", "名前を付けて保存...");
  top->addWidget(new QLabel(QStringLiteral("チャンネル"), this));
  top->addWidget(cboChannel_);
  top->addWidget(lblTesting_);
  top->addStretch();
  top->addWidget(cmdTemplate_);
  top->addWidget(cmdLoad_);
  top->addWidget(cmdSave_);

  auto* header = named(new QGroupBox(QStringLiteral("プログラム"), this), "fraHeader");
  auto* grid = new QGridLayout(header);
  // Each field takes three grid columns, for caption, box and unit, so the field at column 1 lands
  // in grid columns 3, 4 and 5. The caller gets the box back to read and fill later.
  auto field = [&](int row, int column, const char* caption, const char* name, const char* unit) {
    auto* box = named(new QLineEdit(header), name);
    grid->addWidget(new QLabel(QString::fromUtf8(caption), header), row, column * 3, Qt::AlignRight);
    grid->addWidget(box, row, column * 3 + 1);
    grid->addWidget(new QLabel(QString::fromUtf8(unit), header), row, column * 3 + 2);
    return box;
  };
  txtName_ = named(new QLineEdit(header), "txtName");
  grid->addWidget(new QLabel(QStringLiteral("名前"), header), 0, 0, Qt::AlignRight);
  // Spans grid columns 1 to 8, up to the unit of the third field in the rows below.
  grid->addWidget(txtName_, 0, 1, 1, 8);
  txtRated_ = field(1, 0, "定格容量", "txtRated", "Ah");
  txtDeltaVolt_ = field(1, 1, "記録 ΔV", "txtDeltaVolt", "V");
  txtLowestVolt_ = field(2, 0, "最低電圧", "txtLowestVolt", "V");
  txtLongest_ = field(2, 1, "最長時間", "txtLongest", "s");
  txtMostAh_ = field(2, 2, "最大容量", "txtMostAh", "Ah");

  auto* stepsBox = named(new QGroupBox(QStringLiteral("ステップ"), this), "fraSteps");
  auto* stepsLayout = new QVBoxLayout(stepsBox);
  grdSteps_ = named(new QTableWidget(0, kColumns, stepsBox), "grdSteps");
  grdSteps_->setHorizontalHeaderLabels(
      {QStringLiteral("ラベル"), QStringLiteral("種類"), QStringLiteral("設定値"), QStringLiteral("終了条件")});
  grdSteps_->horizontalHeader()->setStretchLastSection(true);
  grdSteps_->setColumnWidth(kLabel, 70);
  grdSteps_->setColumnWidth(kKind, 50);
  grdSteps_->setColumnWidth(kSetting, 110);
  grdSteps_->setMinimumHeight(110);
  grdSteps_->setWordWrap(false);
  // Row height follows the font of the table, with 8 pixels to spare, so the text still fits if
  // the font changes.
  grdSteps_->verticalHeader()->setDefaultSectionSize(grdSteps_->fontMetrics().height() + 8);
  auto* note =
      new QLabel(QStringLiteral("種類と設定値: cc 0.5 A・cc 0.2 C・cp 5 W・cr 2.5 Ω・rest・pulse 1 A for 10 s・"
                                "loop ラベル 回数\n終了条件: voltage <= 3 V next・time >= 600 s goto ラベル・"
                                "test-ah >= 2 Ah stop 理由 (; で区切って複数)"),
                 stepsBox);
  note->setObjectName(QStringLiteral("lblStepsNote"));
  note->setWordWrap(true);
  auto* rowButtons = new QHBoxLayout;
  cmdAddRow_ = button(stepsBox, "cmdAddRow", "行を追加");
  cmdRemoveRow_ = button(stepsBox, "cmdRemoveRow", "行を削除");
  rowButtons->addWidget(cmdAddRow_);
  rowButtons->addWidget(cmdRemoveRow_);
  rowButtons->addStretch();
  stepsLayout->addWidget(grdSteps_);
  stepsLayout->addWidget(note);
  stepsLayout->addLayout(rowButtons);

  auto* previewBox = named(new QGroupBox(QStringLiteral("プレビュー"), this), "fraPreview");
  auto* previewLayout = new QVBoxLayout(previewBox);
  picPreview_ = new ProgramPreviewView(previewBox);
  lblPreviewNote_ = named(new QLabel(previewBox), "lblPreviewNote");
  lblPreviewNote_->setWordWrap(true);
  previewLayout->addWidget(picPreview_);
  previewLayout->addWidget(lblPreviewNote_);

  lstRefusals_ = named(new QListWidget(this), "lstRefusals");
  lstRefusals_->setFixedHeight(52);
  lblMessage_ = named(new QLabel(this), "lblMessage");
  lblMessage_->setWordWrap(true);

  auto* buttons = new QHBoxLayout;
  cmdRemove_ = button(this, "cmdRemove", "なし (削除)");
  cmdOk_ = button(this, "cmdOk", "OK");
  cmdApply_ = button(this, "cmdApply", "適用");
  cmdCancel_ = button(this, "cmdCancel", "キャンセル");
  buttons->addWidget(cmdRemove_);
  buttons->addStretch();
  for (QPushButton* b : {cmdOk_, cmdApply_, cmdCancel_}) {
    b->setMinimumWidth(81);
    buttons->addWidget(b);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(header);
  // The steps and the preview share the spare height three to one; the other parts keep their own
  // height.
  layout->addWidget(stepsBox, 3);
  layout->addWidget(previewBox, 1);
  layout->addWidget(lstRefusals_);
  layout->addWidget(lblMessage_);
  layout->addLayout(buttons);
  resize(720, 760);
}

void ProgramDialog::connectHandlers() {
  // Runs when the user picks another channel. The form still shows the old one, so it is stored
  // under shown_ before showChannel() changes that; the other way round the draft would land on
  // the wrong channel.
  connect(cboChannel_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    typed_[shown_] = typed();
    showChannel(Channel{index});
  });
  // textEdited comes from the user's typing and not from setText(), so fill() does not set off a
  // preview for each box it writes.
  for (QLineEdit* box : {txtName_, txtRated_, txtDeltaVolt_, txtLowestVolt_, txtLongest_, txtMostAh_})
    connect(box, &QLineEdit::textEdited, this, [this] { refreshPreview(); });
  // cellChanged, unlike textEdited, also comes when code sets an item. filling_ holds the preview
  // back while fill() writes the table cell by cell.
  connect(grdSteps_, &QTableWidget::cellChanged, this, [this] {
    if (!filling_) refreshPreview();
  });
  // No refresh is called for here: addRow() runs with filling_ off, so the cells it sets signal
  // cellChanged and redraw the preview.
  connect(cmdAddRow_, &QPushButton::clicked, this, [this] {
    addRow({});
    grdSteps_->setCurrentCell(grdSteps_->rowCount() - 1, kKind);
  });
  connect(cmdRemoveRow_, &QPushButton::clicked, this, [this] {
    // The current row is -1 when no cell is selected, and then there is nothing to remove.
    if (grdSteps_->currentRow() < 0) return;
    grdSteps_->removeRow(grdSteps_->currentRow());
    // Removing a row sends no cellChanged, so the preview has to be asked for.
    refreshPreview();
  });
  connect(cmdLoad_, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("試験プログラムを読み込む"), {},
                                                      QStringLiteral("試験プログラム (*.txt);;すべて (*)"));
    // The path is empty when the user cancels the file dialog.
    if (!path.isEmpty()) loadFrom(path);
  });
  connect(cmdSave_, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("試験プログラムを保存"), {},
                                                      QStringLiteral("試験プログラム (*.txt)"));
    if (!path.isEmpty()) saveTo(path);
  });
  connect(cmdApply_, &QPushButton::clicked, this, [this] { apply(); });
  // Closes only after a successful apply(), so that the refusals and the message stay in view and
  // the typed text is not lost.
  connect(cmdOk_, &QPushButton::clicked, this, [this] {
    if (apply()) close();
  });
  connect(cmdRemove_, &QPushButton::clicked, this, [this] { removeProgram(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { close(); });
}

// On a window already open, the form is stored first and the drafts of the channels survive the
// switch. On a closed one, each draft starts again from the channel's program in the state, or
// empty where it has none, which drops what was typed before the window was closed.
void ProgramDialog::openFor(Channel channel) {
  if (isVisible()) {
    typed_[shown_] = typed();
  } else {
    for (Channel ch : kChannels)
      typed_[ch] = state_.Programs[ch] ? programFields(*state_.Programs[ch]) : ProgramFields{};
    say({}, false);
  }
  showChannel(channel);
  place_.open();
}

void ProgramDialog::hideEvent(QHideEvent* event) {
  place_.hidden();
  QWidget::hideEvent(event);
}

// Does not store the form it replaces; the callers put it into typed_ first.
void ProgramDialog::showChannel(Channel ch) {
  shown_ = ch;
  {
    // Without the blocker the combo's handler would run with shown_ already moved on, and would
    // store the previous channel's form over the draft of the channel about to be shown.
    const QSignalBlocker blocker(cboChannel_);
    cboChannel_->setCurrentIndex(ch.index());
  }
  lblTesting_->setVisible(isTrue(state_.Run[ch].Testing));
  lstRefusals_->clear();
  fill(typed_[ch]);
}

// Takes the texts as they stand, without reading them as numbers or steps, so a half-typed program
// can be kept as a draft. Whether it makes sense is for readProgramFields to say.
ProgramFields ProgramDialog::typed() const {
  ProgramFields f;
  f.name = s(txtName_->text());
  f.ratedAh = s(txtRated_->text());
  f.deltaVolt = s(txtDeltaVolt_->text());
  f.lowestVolt = s(txtLowestVolt_->text());
  f.longestSec = s(txtLongest_->text());
  f.mostAh = s(txtMostAh_->text());
  for (int r = 0; r < grdSteps_->rowCount(); ++r) {
    auto cell = [&](int c) {
      // A cell has no item until one is set. That happens within addRow(): its first cell signals
      // a change and the preview calls typed() while the other three are still missing.
      const QTableWidgetItem* item = grdSteps_->item(r, c);
      return item != nullptr ? s(item->text()) : std::string();
    };
    f.rows.push_back({cell(kLabel), cell(kKind), cell(kSetting), cell(kEnds)});
  }
  return f;
}

void ProgramDialog::addRow(const StepRow& row) {
  const int r = grdSteps_->rowCount();
  grdSteps_->insertRow(r);
  // The texts must stand in the order of Column, as the loop uses their position as the column
  // number.
  const std::string texts[kColumns] = {row.label, row.kind, row.setting, row.ends};
  for (int c = 0; c < kColumns; ++c) grdSteps_->setItem(r, c, new QTableWidgetItem(q(texts[c])));
}

// Replaces the whole form but leaves typed_ alone. filling_ stays set until the last row is in, so
// the preview is worked out once, from the complete form, and not from a mix of old and new rows.
void ProgramDialog::fill(const ProgramFields& f) {
  filling_ = true;
  txtName_->setText(q(f.name));
  txtRated_->setText(q(f.ratedAh));
  txtDeltaVolt_->setText(q(f.deltaVolt));
  txtLowestVolt_->setText(q(f.lowestVolt));
  txtLongest_->setText(q(f.longestSec));
  txtMostAh_->setText(q(f.mostAh));
  grdSteps_->setRowCount(0);
  for (const StepRow& row : f.rows) addRow(row);
  filling_ = false;
  refreshPreview();
}

// Runs on every edit, so text that does not read is an ordinary state here: the picture is emptied
// and the reason stands beside it, without touching lstRefusals_ or the message.
void ProgramDialog::refreshPreview() {
  const FieldsReading reading = readProgramFields(typed());
  if (!reading.program) {
    picPreview_->clear();
    lblPreviewNote_->setText(q(reading.problem));
    return;
  }
  ProgramPreview preview = programPreview(*reading.program);
  // The note is taken from the preview before the next line moves it away.
  lblPreviewNote_->setText(preview.complete ? QString() : q(preview.unknownFrom));
  picPreview_->setPreview(std::move(preview));
}

void ProgramDialog::say(const std::string& text, bool problem) {
  lblMessage_->setText(q(text));
  // An empty style sheet brings back the normal text colour after a problem.
  lblMessage_->setStyleSheet(problem ? QStringLiteral("color: darkred") : QString());
}

bool ProgramDialog::refuseWhileTesting() {
  // Asks the state at the moment of the press, because a test may have started since showChannel()
  // set the label.
  if (!isTrue(state_.Run[shown_].Testing)) return false;
  say(channelName(shown_) + " は試験中です。試験プログラムは試験の後で変更してください。", true);
  return true;
}

// Goes from the cheapest check to the lasting change: no test running, the text reads, the channel
// can run it, the file is written, and last the state. A failure at one step returns before the
// state or the draft is touched.
bool ProgramDialog::apply() {
  lstRefusals_->clear();
  if (refuseWhileTesting()) return false;
  const FieldsReading reading = readProgramFields(typed());
  if (!reading.program) {
    lstRefusals_->addItem(q(reading.problem));
    say("試験プログラムとして読めません。", true);
    return false;
  }
  const StepProgram& program = *reading.program;
  // Checked against the setting and ComTime of this moment, so a program accepted before may be
  // refused after these have changed.
  const std::vector<std::string> refusals =
      programRefusals(program, channelCapacity(state_.Setting[shown_], state_.Comm.ComTime));
  if (!refusals.empty()) {
    for (const std::string& refusal : refusals) lstRefusals_->addItem(q(refusal));
    say(channelName(shown_) + " はこのプログラムを実行できません。上の点を直してください。", true);
    return false;
  }
  // The file comes before the state. If writing fails, the channel goes on with the program it
  // had.
  if (!keep_(shown_, program)) {
    say(channelName(shown_) + " の試験プログラムのファイルを書き込めません。", true);
    return false;
  }
  state_.Programs[shown_] = program;
  typed_[shown_] = programFields(program);
  say(channelName(shown_) + " の試験プログラムにしました。次の開始から実行します。", false);
  return true;
}

bool ProgramDialog::removeProgram() {
  lstRefusals_->clear();
  if (refuseWhileTesting()) return false;
  // An empty optional asks keep_ to remove the file. As in apply(), the state follows only when
  // that has worked.
  if (!keep_(shown_, std::nullopt)) {
    say(channelName(shown_) + " の試験プログラムのファイルを削除できません。", true);
    return false;
  }
  state_.Programs[shown_].reset();
  typed_[shown_] = {};
  fill(typed_[shown_]);
  say(channelName(shown_) + " は試験プログラムなしで試験します。", false);
  return true;
}

void ProgramDialog::fillFromTemplate(std::size_t templateIndex) {
  // at() throws on an index outside the table instead of reading past it.
  const TemplateEntry& entry = kProgramTemplates.at(templateIndex);
  // The template passes through programFields like a loaded program, so it can be edited as text
  // before it is applied. The state is not changed, which is why this needs no check for a running
  // test.
  fill(programFields(templateProgram(entry.kind, channelFigures(state_, shown_))));
  lstRefusals_->clear();
  say("テンプレート「" + std::string(entry.name) + "」から作りました。OK か適用で使います。", false);
}

bool ProgramDialog::loadFrom(const QString& path) {
  QFile file(path);
  // The size is asked only once the file is open. A file of 1,048,576 bytes is still read; one
  // byte more is refused before anything is loaded into memory.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMostFileBytes) {
    prompter_.reportError("試験プログラムのファイルを読めません。\n" + s(path), kAppTitle);
    return false;
  }
  const QByteArray bytes = file.readAll();
  // The view points into bytes, which must therefore stay alive while the text is read.
  const ProgramReading reading = readProgramText(std::string_view(bytes.constData(), bytes.size()));
  if (!reading.program) {
    prompter_.reportError("試験プログラムのファイルを読めません。\n" + s(path) + "\n" + reading.problem, kAppTitle);
    return false;
  }
  // Reached only when the whole text has been read, so a bad file leaves the form as it was.
  fill(programFields(*reading.program));
  lstRefusals_->clear();
  say("読み込みました。OK か適用で使います。", false);
  return true;
}

// Writes what is on the form, applied or not. It must read as a program, but it is not checked
// against the channel, so a program meant for another channel can be saved.
bool ProgramDialog::saveTo(const QString& path) {
  const FieldsReading reading = readProgramFields(typed());
  if (!reading.program) {
    lstRefusals_->clear();
    lstRefusals_->addItem(q(reading.problem));
    say("試験プログラムとして読めないため保存しません。", true);
    return false;
  }
  const std::string text = programText(*reading.program);
  // QSaveFile writes to a temporary file and puts it in place at commit(). If opening, writing or
  // committing fails, an existing file under that name keeps its contents.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
      !file.commit()) {
    prompter_.reportError("試験プログラムのファイルを書き込めません。\n" + s(path), kAppTitle);
    return false;
  }
  say("保存しました。", false);
  return true;
}

}  // namespace kelvora
