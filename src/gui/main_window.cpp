// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "chart/chart_size.h"
#include "chartview/chart_command.h"
#include "chartview/chart_view.h"
#include "gui/file_opener.h"
#include "gui/notice_bar.h"
#include "report/messages.h"
#include "session/chart_words.h"
#include "session/notice.h"

TForm1* Form1 = nullptr;

namespace modalsynth {

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The stored layout, in one place: the window's place and client size, and
// every component's place in client coordinates at 96 pixels per inch, its
// alignment and its tab order.
enum class Align { None, Top, Bottom };
struct StoredPlace {
  const char* name;
  QRect geometry;
  Align align;
  int tabOrder;
};
constexpr QSize kClientSize{748, 503};  // outer 756 x 537 with a Windows frame
constexpr int kFontPixels = 11;
const std::array<StoredPlace, 5> kLayout{{
    {"Chart1", {0, 0, kChartWidth, kChartHeight}, Align::Top, 0},
    {"Button1", {8, 344, 137, 25}, Align::None, 1},
    {"Button2", {152, 344, 145, 25}, Align::None, 2},
    {"Edit1", {304, 344, 121, 21}, Align::None, 3},
    {"Memo1", {0, 374, 748, 129}, Align::Bottom, 4},
}};

// Below the layout's height the chart gives up height, down to this, and the
// buttons and the edit box move up with its lower edge; the report box keeps
// its height. So the window still fits a small screen.
constexpr int kMinChartHeight = 200;

// How far the chart is shortened in a client area of the given height.
int chartShortfall(int clientHeight) {
  return std::clamp(kClientSize.height() - clientHeight, 0, kLayout[0].geometry.height() - kMinChartHeight);
}

// What the unaligned components (the buttons and the edit box) span in the
// layout, and where the report box along the bottom starts.
struct ControlsExtent {
  int right = 0, bottom = 0, leftMargin = kClientSize.width();
  int reportTop = kClientSize.height(), reportHeight = 0;
};
ControlsExtent controlsExtent() {
  ControlsExtent x;
  for (const StoredPlace& place : kLayout) {
    if (place.align == Align::Bottom) {
      x.reportTop = std::min(x.reportTop, place.geometry.top());
      x.reportHeight += place.geometry.height();
    }
    if (place.align != Align::None) continue;
    x.right = std::max(x.right, place.geometry.right() + 1);
    x.bottom = std::max(x.bottom, place.geometry.bottom() + 1);
    x.leftMargin = std::min(x.leftMargin, place.geometry.left());
  }
  return x;
}

// The smallest client area at which the buttons and the edit box stay whole
// and the report box stays below them and clear of the chart: the unaligned
// components' extent with the left margin on the right, and the report box
// under them, with the chart at its least height.
QSize minimumClientSize() {
  const ControlsExtent x = controlsExtent();
  return {x.right + x.leftMargin, x.bottom + x.reportHeight - (kLayout[0].geometry.height() - kMinChartHeight)};
}

// The notice about the parameter file goes under the command buttons, across
// the window within the left margin, above the report box, with the gap the
// layout keeps between the buttons and the report box above and below it.
struct NoticePlace {
  int top, margin, gap;
};
NoticePlace noticePlace() {
  const ControlsExtent x = controlsExtent();
  const int gap = x.reportTop - x.bottom;
  return {x.bottom + gap, x.leftMargin, gap};
}

// Screen readers meet the window as a window (a frame, over AT-SPI) named by
// its caption; a top-level plain widget would be a nameless-looking filler.
QAccessibleInterface* accessibleWindow(const QString& className, QObject* object) {
  if (className != QLatin1String(TForm1::staticMetaObject.className()) || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

}  // namespace modalsynth

using namespace modalsynth;

TForm1::TForm1(QWidget* owner) : QWidget(owner) {
  Form1 = this;
  QAccessible::installFactory(accessibleWindow);  // once: installing again is a no-op
  buildLayout();
  // The file beside the program; each command looks again where it is.
  ParamFile = std::make_unique<ParameterSource>(ParameterSource::usualPlaces(parameterFileNamedLikeProgram()));
}

TForm1::~TForm1() {
  hide();
  emit destroying(this);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::buildLayout() {
  setWindowTitle(text(msg::kWindowCaption));
  QFont windowFont = font();
  windowFont.setPixelSize(kFontPixels);
  setFont(windowFont);

  // Components in layout order, which is their creation order.
  Chart1 = new ChartView(chartTexts(), this);
  Series1 = Chart1->series(0);
  Series2 = Chart1->series(1);
  Series3 = Chart1->series(2);
  Series4 = Chart1->series(3);
  Chart1->setFocusPolicy(Qt::StrongFocus);
  Chart1->setContextMenuPolicy(Qt::CustomContextMenu);

  Button1 = new QPushButton(text(msg::kButtonSweep), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(text(msg::kButtonDegree), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  // A focused button takes Enter as it takes Space, and shows as the default.
  for (QPushButton* button : {Button1, Button2}) button->setAutoDefault(true);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setAccessibleName(text(msg::kEditAccessibleName));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setAccessibleName(text(msg::kReportAccessibleName));
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setTabChangesFocus(true);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  N1 = PopupMenu1->addAction(text(msg::kCopyChart));
  N1->setObjectName(QStringLiteral("N1"));

  QWidget* previous = nullptr;
  for (const StoredPlace& place : kLayout) {  // kLayout is in tab order
    auto* widget = findChild<QWidget*>(QString::fromLatin1(place.name), Qt::FindDirectChildrenOnly);
    widget->setGeometry(place.geometry);
    if (previous) setTabOrder(previous, widget);
    previous = widget;
  }
  // The notice, hidden until a command has something to tell, and the
  // window's shortcut that opens the parameter file. In the tab order the
  // notice's buttons come where it stands, before the report box.
  NoticeBar1 = new NoticeBar(this);
  OpenParameterFile = new QAction(text(msg::notice::kOpen), this);
  OpenParameterFile->setObjectName(QStringLiteral("OpenParameterFile"));
  OpenParameterFile->setShortcut(QKeySequence::Open);
  OpenParameterFile->setShortcutContext(Qt::WindowShortcut);
  addAction(OpenParameterFile);
  NoticeBar1->setOpenShortcutText(OpenParameterFile->shortcut().toString(QKeySequence::NativeText));
  setTabOrder(Edit1, NoticeBar1->openButton());
  setTabOrder(NoticeBar1->openButton(), NoticeBar1->copyButton());
  setTabOrder(NoticeBar1->copyButton(), NoticeBar1->closeButton());
  setTabOrder(NoticeBar1->closeButton(), Memo1);

  resize(kClientSize);
  setMinimumSize(minimumClientSize());

  // Event wiring.
  connect(this, &TForm1::destroying, this, &TForm1::FormDestroy);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Chart1, &QWidget::customContextMenuRequested, this, &TForm1::Chart1ContextPopup);
  connect(N1, &QAction::triggered, this, &TForm1::N1Click);
  connect(OpenParameterFile, &QAction::triggered, this, &TForm1::OpenParameterFileClick);
  connect(NoticeBar1, &NoticeBar::openRequested, this, &TForm1::OpenParameterFileClick);
  connect(NoticeBar1, &NoticeBar::shownChanged, this, &TForm1::fitNotice);  // grows when shown
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (NoticeBar1 != nullptr && !NoticeBar1->isHidden())
    fitNotice(false);  // its height follows the width
  else
    alignComponents();
}

// While the notice is shown it takes room under the command buttons: the
// window's minimum height grows by that room, and a window that lacks it
// grows, as far as its screen allows; below that the chart gives up height
// as it does in a low window. When the notice goes, a window that grew for
// it and has not been resized since returns to its height.
void TForm1::fitNotice(bool mayGrow) {
  const QSize smallest = minimumClientSize();
  const NoticePlace place = noticePlace();
  if (NoticeBar1->isHidden()) {
    noticeRoom_ = 0;
    setMinimumSize(smallest);
    if (grownBy_ > 0 && height() == grownTo_) resize(width(), height() - grownBy_);
    grownBy_ = 0;
    alignComponents();
    return;
  }
  noticeRoom_ = NoticeBar1->heightForWidth(std::max(width(), smallest.width()) - 2 * place.margin) + place.gap;
  const int before = height();
  setMinimumSize(smallest.width(), smallest.height() + noticeRoom_);
  if (mayGrow) {
    const int lacking = std::min(kClientSize.height() + noticeRoom_ - height(), noticeRoom_ - grownBy_);
    int highest = QWIDGETSIZE_MAX;
    if (const QScreen* where = screen())
      highest = where->availableGeometry().height() - (frameGeometry().height() - height());
    if (lacking > 0 && height() < highest) resize(width(), std::min(height() + lacking, highest));
  }
  if (height() > before) {
    grownBy_ += height() - before;
    grownTo_ = height();
  }
  alignComponents();
}

// The window opens centred on the available area of the screen under the
// pointer, at the layout's size or as much of it as fits there. Where the
// window manager's frame becomes known only once the window is shown, the
// window is placed again for it, once.
void TForm1::showEvent(QShowEvent* event) {
  if (!event->spontaneous() && !placed_) {
    placed_ = true;
    QScreen* target = QGuiApplication::screenAt(QCursor::pos());
    if (target == nullptr) target = screen();
    placingScreen_ = target;
    placedFrame_ = expectedFrame(*this);
    setGeometry(startGeometry(kClientSize, minimumSize(), placedFrame_, target->availableGeometry()));
    windowHandle()->installEventFilter(this);
  }
  QWidget::showEvent(event);
}

// The frame is known by the time the window is first exposed, if ever.
void TForm1::placeForTheFrame() {
  QScreen* target = std::exchange(placingScreen_, nullptr);
  const QMargins frame = windowHandle()->frameMargins();
  if (target != nullptr && !frame.isNull() && frame != placedFrame_)
    setGeometry(startGeometry(kClientSize, minimumSize(), frame, target->availableGeometry()));
}

// Top and bottom alignment: the chart and the report box span the client
// width and keep their heights; the rest stays where the layout put it.
// Below the layout's height the chart is shortened (chartShortfall).
void TForm1::alignComponents() {
  const int shortfall = chartShortfall(height() - noticeRoom_);
  for (const StoredPlace& place : kLayout) {
    auto* widget = findChild<QWidget*>(QString::fromLatin1(place.name), Qt::FindDirectChildrenOnly);
    const int h = place.geometry.height();
    if (place.align == Align::None)
      widget->setGeometry(place.geometry.translated(0, -shortfall));
    else
      widget->setGeometry(0, place.align == Align::Top ? 0 : height() - h, width(),
                          place.align == Align::Top ? h - shortfall : h);
  }
  if (NoticeBar1 != nullptr && !NoticeBar1->isHidden()) {
    const NoticePlace place = noticePlace();
    const int w = width() - 2 * place.margin;
    NoticeBar1->setGeometry(place.margin, place.top - shortfall, w, NoticeBar1->heightForWidth(w));
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && placingScreen_ != nullptr)
    placeForTheFrame();  // once
  return QWidget::eventFilter(watched, event);
}

template <class Command>
void TForm1::runCommand(Command&& command) {
  // An error ends the command where it arose and shows in the error box;
  // what the command had written stays, and the window stays usable.
  try {
    std::forward<Command>(command)();
  } catch (const std::exception& error) {
    showErrorBox(this, errorMessage(error));
  }
}

SessionResult TForm1::runSession(SessionCommand command, ChartSink& chart, const std::string& typedDegree) {
  SessionRequest request;
  request.source = ParamFile ? *ParamFile : ParameterSource::usualPlaces(parameterFileNamedLikeProgram());
  request.command = command;
  request.typedDegree = typedDegree;
  return modalsynth::runSession(request, ps, report_, chart);
}

void TForm1::tell(const SessionResult& result) {
  const std::string notice = sessionNotice(result);
  if (notice.empty())
    NoticeBar1->dismiss();
  else
    NoticeBar1->showNotice(QString::fromStdString(notice));
}

void TForm1::Button1Click() {
  runCommand([this] {
    ChartCommand chart(*Chart1);
    const SessionResult result = runSession(SessionCommand::Sweep, chart);
    chart.finish();
    tell(result);
    if (result.end == SessionResult::End::Error) showErrorBox(this, result.error);
  });
}

void TForm1::Button2Click() {
  runCommand([this] {
    NullChart chart;
    const SessionResult result = runSession(SessionCommand::Coefficients, chart, Edit1->text().toStdString());
    if (result.end == SessionResult::End::NotANumber)
      showMessageBox(this, MessageKind::Simple, text(msg::kDegreeRequired));
    tell(result);
    if (result.end == SessionResult::End::Error) showErrorBox(this, result.error);
  });
}

void TForm1::OpenParameterFileClick() {
  NullChart chart;
  SessionResult result = runSession(SessionCommand::Locate, chart);
  using Kind = ParameterOrigin::Kind;
  if (result.origin.kind == Kind::Created || result.origin.kind == Kind::Missing) {
    result.unreadable = {};  // opening says only where the file is
    NoticeBar1->showNotice(QString::fromStdString(sessionNotice(result)));
  }
  if (result.origin.kind == Kind::Missing) return;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(result.origin.path, error);
  const QString path = QString::fromStdString((error ? result.origin.path : absolute).string());
  openFile(path, [window = QPointer<TForm1>(this), path](bool started) {
    if (window) window->tellOpened(path, started);
  });
}

// Where no editor started, the notice says so and offers to copy the path;
// once one starts for the file, that notice has served.
void TForm1::tellOpened(const QString& path, bool started) {
  if (!started)
    NoticeBar1->showNotice(text(msg::notice::kCannotOpen) + path, path);
  else if (NoticeBar1->pathToCopy() == path)
    NoticeBar1->dismiss();
}

void TForm1::Chart1ContextPopup(const QPoint& mousePos) {
  // The menu opens at the pointer: mousePos is in the chart's coordinates.
  // Opened from the keyboard it has its first item selected, so that Enter
  // picks it; opened by the mouse it has none.
  PopupMenu1->popup(Chart1->mapToGlobal(mousePos));
  if (Chart1->menuAskedByKeyboard() && !PopupMenu1->actions().isEmpty())
    PopupMenu1->setActiveAction(PopupMenu1->actions().first());
}

void TForm1::N1Click() {
  runCommand([this] { QGuiApplication::clipboard()->setImage(Chart1->image()); });
}

void TForm1::FormDestroy(QObject* /*sender*/) { ParamFile.reset(); }

std::unique_ptr<TForm1> CreateForm1() {
  try {
    return std::make_unique<TForm1>();
  } catch (...) {
    Form1 = nullptr;
    throw;
  }
}
