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

#include "params/parameter_set.h"
#include "report/report_log.h"
#include "session/session.h"

class QAction;
class QLineEdit;
class QLineSeries;
class QMenu;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QScreen;

namespace modalsynth {

class ChartView;
class NoticeBar;

// Message boxes, all modal with one OK button and captioned with the
// application title: the simple box has no icon, the error box the error
// icon. They go through one handler, so tests can record them instead of
// showing modal boxes.
enum class MessageKind { Simple, Critical };
using MessageBoxHandler = std::function<void(QWidget* parent, MessageKind kind, const QString& text)>;

// Room a title bar gives its frame's buttons and icon, beside the caption.
inline constexpr int kCaptionButtonsWidth = 160;

// Where the window opens: its client rectangle for a layout's client size,
// the least size, the frame the window manager adds and the screen's
// available area. Centred, and no larger than fits with its frame; the
// least size wins over the screen.
QRect startGeometry(QSize layout, QSize minimum, QMargins frame, QRect available);

// Installs a handler in place of the real boxes (an empty one restores them);
// returns the one it replaces.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
void showMessageBox(QWidget* parent, MessageKind kind, const QString& text);
// The box showMessageBox shows, wide enough for its whole caption.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, MessageKind kind, const QString& text);
// The error box for an error message, with the full-stop rule.
void showErrorBox(QWidget* parent, std::string_view message);

// Installs the toolkit's Russian translation, so that its standard texts
// (context menus of the text boxes, buttons of message boxes) match the
// window whatever the system language. Needs the application object; false
// when the translation is not installed on the system.
bool installToolkitTranslation();

// Runs start-up: an error that escapes it is shown in the error box, and the
// result is 0 either way.
int runGuarded(const std::function<void()>& startUp);

// The report box as the core's report sink. The line read back is the one
// appended last, whatever the user has typed into the box meanwhile.
class MemoReport : public ReportSink {
 public:
  explicit MemoReport(QPlainTextEdit*& memo) : memo_(memo) {}
  void appendLine(const std::string& line) override;
  std::string lastLine() const override { return last_; }

 private:
  QPlainTextEdit*& memo_;
  std::string last_;
};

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
  // making it first from the example when there is none.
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
