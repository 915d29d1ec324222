// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the chart across the top, the two command buttons and the
// edit box under it, the report box along the bottom. The commands run to
// completion inside their slots; the computation is the core's.

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/message_box.h"
#include "gui/report_box.h"
#include "gui/start_placement.h"
#include "params/parameter_set.h"
#include "report/report_log.h"
#include "session/session.h"

class QAction;
class QLineEdit;
class QLineSeries;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScreen;

namespace modalsynth {

class ChartView;
class NoticeBar;

}  // namespace modalsynth

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* owner = nullptr);
  ~TForm1() override;

  // Components, named as in the layout.
  modalsynth::ChartView* Chart1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* N1 = nullptr;
  QLineSeries* Series1 = nullptr;
  QLineSeries* Series2 = nullptr;
  QLineSeries* Series3 = nullptr;
  QLineSeries* Series4 = nullptr;
  // Our own addition: the notice about the parameter file under the command
  // buttons, and the window's shortcut that opens the file.
  modalsynth::NoticeBar* NoticeBar1 = nullptr;
  QAction* OpenParameterFile = nullptr;

  modalsynth::ParameterSet ps;
  // Where the commands find the parameter file: beside the program, else
  // the per-user file.
  std::unique_ptr<modalsynth::ParameterSource> ParamFile;

 signals:
  // The window is being destroyed: hidden already, its components still there.
  void destroying(QObject* sender);

 public slots:
  void Button1Click();
  void Button2Click();
  void Chart1ContextPopup(const QPoint& mousePos);
  void N1Click();
  void FormDestroy(QObject* sender);
  // Opens the parameter file the commands read in the desktop's editor,
  // making it first from the example when there is none. Where no editor
  // starts, the notice says so and offers to copy the file's path.
  void OpenParameterFileClick();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();
  void alignComponents();
  void placeForTheFrame();
  template <class Command>
  void runCommand(Command&& command);
  // Runs a command of the session on the parameter file with the decimal
  // separator in force.
  modalsynth::SessionResult runSession(modalsynth::SessionCommand command, modalsynth::ChartSink& chart,
                                       const std::string& typedDegree = {});
  // Tells in the notice what a command found; hides the notice when there
  // is nothing to tell.
  void tell(const modalsynth::SessionResult& result);
  // Tells what became of opening the parameter file at path.
  void tellOpened(const QString& path, bool started);
  // Makes room for the notice under the command buttons, growing the window
  // when allowed, or takes the room back.
  void fitNotice(bool mayGrow);

  modalsynth::MemoReport report_{Memo1};
  int noticeRoom_ = 0;               // height the shown notice takes under the buttons
  int grownBy_ = 0;                  // height the notice added to the window
  int grownTo_ = 0;                  // the window's height after it grew
  bool placed_ = false;              // placed on the screen at its first show
  QPointer<QScreen> placingScreen_;  // until the frame is known: the screen placed on
  QMargins placedFrame_;             // the frame it was placed for
};

// The one main window.
extern TForm1* Form1;

// Creates the main window into Form1; Form1 stays empty when that fails.
std::unique_ptr<TForm1> CreateForm1();
