// The 試験プログラム dialog on the offscreen platform: templates filled from the
// channel, what it refuses and takes, program files in and out, the preview,
// and a program taken away.
#include "ui/program_dialog.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/load_tables.h"
#include "program/channel_programs.h"
#include "program/program_templates.h"
#include "program/program_text.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/scripted_prompter.h"
#include "ui/program_preview_view.h"

namespace kelvora::test {
namespace {

constexpr int kSettingColumn = 2;

// Four 3711A channels in CC at 5 A (30 A, 300 W limits), end voltage 3 V,
// polled every 250 ms, rated 2.5 Ah in their 試験条件; each channel's program
// file kept in a scratch folder.
class ProgramDialogTest : public ::testing::Test {
 protected:
  ProgramDialogTest() {
    state.Tables.fill();
    state.Comm = {.ComPort = 1, .BaudIndex = 1, .SampleTime = 1, .ComTime = 250};
    for (Channel ch : kChannels) {
      state.Setting[ch] = {.UseModel = 1,
                           .MaxAmp = 30,
                           .MaxPower = 300,
                           .ControlPC = kTrue,
                           .TestMode = kModeCC,
                           .TestData = 5,
                           .EndVolt = 3};
      state.Options[ch].RatedAh = 2.5;
    }
    owner.resize(600, 400);
  }

  std::filesystem::path programFile(Channel ch) const { return folder / channelProgramFileName(ch); }
  QAction* templateAction(std::size_t index) { return dialog.templateMenu().actions().at(static_cast<int>(index)); }
  QTableWidgetItem* cell(int row, int column) { return dialog.steps().item(row, column); }
  int paintedPixels(const QColor& colour) {
    const QImage image = dialog.previewView().grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour;
    return count;
  }

  // The note's ink: red well above green and blue, whatever its antialiasing.
  int reddishPixels() {
    const QImage image = dialog.previewView().grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        count += c.red() > c.green() + 60 && c.red() > c.blue() + 60;
      }
    return count;
  }

  State state;
  std::filesystem::path folder = freshTestFolder("ui", "program");
  ScriptedPrompter prompter;
  QWidget owner;
  ProgramDialog dialog{
      state, prompter,
      [this](Channel ch, const std::optional<StepProgram>& program) { return saveChannelProgram(folder, ch, program); },
      &owner};
};

// Every template starts from the channel's setpoint, end voltage and rated
// capacity, and is taken as it was made: into the state and the channel's file.
TEST_F(ProgramDialogTest, EveryTemplateIsFilledFromTheChannelAndTaken) {
  TemplateFigures figures;
  figures.amp = 5;
  figures.endVolt = 3;
  figures.ratedAh = 2.5;
  figures.watt = 15;
  for (std::size_t i = 0; i < kProgramTemplates.size(); ++i) {
    SCOPED_TRACE(std::string(kProgramTemplates[i].name));
    const Channel ch{static_cast<int>(i % kChannelCount)};
    state.Programs[ch].reset();
    dialog.openFor(ch);
    templateAction(i)->trigger();
    const StepProgram expected = templateProgram(kProgramTemplates[i].kind, figures);
    EXPECT_EQ(dialog.steps().rowCount(), static_cast<int>(expected.steps.size()));
    EXPECT_FALSE(state.Programs[ch].has_value());  // nothing is taken before OK or 適用
    ASSERT_TRUE(dialog.apply()) << dialog.message().text().toStdString();
    EXPECT_EQ(dialog.refusals().count(), 0);
    ASSERT_TRUE(state.Programs[ch].has_value());
    EXPECT_EQ(*state.Programs[ch], expected);
    const ProgramReading kept = readProgramText(fileBytes(programFile(ch)));
    ASSERT_TRUE(kept.program) << kept.problem;
    EXPECT_EQ(*kept.program, expected);
    dialog.close();
  }
}

// What the channel cannot run, or what does not read as a program, is listed,
// naming its step, and nothing is taken or written.
TEST_F(ProgramDialogTest, ARefusedProgramIsListedAndNotTaken) {
  struct Case {
    const char* name;
    int column;
    const char* text;
    const char* named;  // what the first listed line says
  };
  const Case cases[] = {
      {"beyond the current limit", kSettingColumn, "40 A", "ステップ 1"},
      {"not a number", kSettingColumn, "lots A", "ステップ 1"},
      {"a kind the loads cannot do", 1, "cv", "ステップ 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.openFor(kCh1);
    templateAction(0)->trigger();
    cell(0, c.column)->setText(QString::fromUtf8(c.text));
    EXPECT_FALSE(dialog.apply());
    ASSERT_GE(dialog.refusals().count(), 1);
    EXPECT_TRUE(dialog.refusals().item(0)->text().startsWith(QString::fromUtf8(c.named)))
        << dialog.refusals().item(0)->text().toStdString();
    EXPECT_FALSE(state.Programs[kCh1].has_value());
    EXPECT_FALSE(std::filesystem::exists(programFile(kCh1)));
    dialog.close();
  }
}

TEST_F(ProgramDialogTest, AProgramFileLoadsIntoTheTableAndSavesBackTheSame) {
  const std::string text =
      "Kelvora program 1\n"
      "name 二段\n"
      "rated 2 Ah\n"
      "limit time 7200 s\n"
      "\n"
      "A: cc 0.5 C\n"
      "  end voltage <= 3.2 V next\n"
      "  end test-ah >= 1.8 Ah stop 容量\n"
      "\n"
      "rest\n"
      "  end time >= 600 s next\n";
  writeBytes(folder / "in.txt", text);
  dialog.openFor(Channel{1});
  ASSERT_TRUE(dialog.loadFrom(QString::fromStdString((folder / "in.txt").string())));
  ASSERT_EQ(dialog.steps().rowCount(), 2);
  EXPECT_EQ(cell(0, 0)->text(), QStringLiteral("A"));
  EXPECT_EQ(cell(0, 1)->text(), QStringLiteral("cc"));
  EXPECT_EQ(cell(0, kSettingColumn)->text(), QStringLiteral("0.5 C"));
  EXPECT_EQ(cell(0, 3)->text(), QStringLiteral("voltage <= 3.2 V next; test-ah >= 1.8 Ah stop 容量"));
  EXPECT_EQ(cell(1, 1)->text(), QStringLiteral("rest"));
  ASSERT_TRUE(dialog.saveTo(QString::fromStdString((folder / "out.txt").string())));
  const ProgramReading in = readProgramText(text);
  const ProgramReading out = readProgramText(fileBytes(folder / "out.txt"));
  ASSERT_TRUE(out.program) << out.problem;
  EXPECT_EQ(*out.program, *in.program);
  EXPECT_TRUE(prompter.boxes.empty());

  // A damaged file is one box with its problem, and the table stays.
  writeBytes(folder / "bad.txt", "Kelvora program 1\ncc\n");
  EXPECT_FALSE(dialog.loadFrom(QString::fromStdString((folder / "bad.txt").string())));
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_TRUE(prompter.boxes[0].error);
  EXPECT_NE(prompter.boxes[0].text.find("2 行目"), std::string::npos) << prompter.boxes[0].text;
  EXPECT_EQ(dialog.steps().rowCount(), 2);
  EXPECT_FALSE(state.Programs[Channel{1}].has_value());
}

// The line is drawn as far as the course is known; a voltage end stops the
// knowledge, said under the chart and in it; steps that do not read draw nothing.
TEST_F(ProgramDialogTest, ThePreviewDrawsTheCourseAsFarAsItIsKnown) {
  dialog.openFor(kCh1);
  dialog.resize(720, 760);
  templateAction(0)->trigger();  // CC to the end voltage: not known how long
  EXPECT_GT(paintedPixels(ProgramPreviewView::kLineColour), 50);
  EXPECT_FALSE(dialog.previewNote().text().isEmpty());
  EXPECT_GT(reddishPixels(), 0);  // 以降は不明

  cell(0, 3)->setText(QStringLiteral("time >= 3600 s stop 終わり"));
  EXPECT_TRUE(dialog.previewView().preview().complete);
  EXPECT_GT(paintedPixels(ProgramPreviewView::kLineColour), 50);
  EXPECT_TRUE(dialog.previewNote().text().isEmpty());
  EXPECT_EQ(reddishPixels(), 0);

  cell(0, kSettingColumn)->setText(QStringLiteral("lots"));
  EXPECT_EQ(paintedPixels(ProgramPreviewView::kLineColour), 0);
  EXPECT_TRUE(dialog.previewNote().text().startsWith(QStringLiteral("ステップ 1")));
}

TEST_F(ProgramDialogTest, NoneTakesTheChannelsProgramAwayButNotWhileItTests) {
  dialog.openFor(Channel{2});
  templateAction(1)->trigger();
  ASSERT_TRUE(dialog.apply());
  ASSERT_TRUE(std::filesystem::exists(programFile(Channel{2})));

  state.Run[Channel{2}].Testing = kTrue;
  dialog.removeButton().click();
  EXPECT_TRUE(state.Programs[Channel{2}].has_value());
  EXPECT_TRUE(std::filesystem::exists(programFile(Channel{2})));
  EXPECT_FALSE(dialog.apply());

  state.Run[Channel{2}].Testing = kFalse;
  dialog.removeButton().click();
  EXPECT_FALSE(state.Programs[Channel{2}].has_value());
  EXPECT_FALSE(std::filesystem::exists(programFile(Channel{2})));
  EXPECT_EQ(dialog.steps().rowCount(), 0);
}

// What is typed for a channel stays while another channel is shown.
TEST_F(ProgramDialogTest, WhatIsTypedForAChannelOutlivesAChangeOfChannel) {
  dialog.openFor(kCh1);
  templateAction(2)->trigger();
  const int rows = dialog.steps().rowCount();
  ASSERT_GT(rows, 0);
  dialog.openFor(Channel{1});
  EXPECT_EQ(dialog.steps().rowCount(), 0);
  dialog.openFor(kCh1);
  EXPECT_EQ(dialog.steps().rowCount(), rows);
}

}  // namespace
}  // namespace kelvora::test
