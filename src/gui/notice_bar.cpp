// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/notice_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "report/messages.h"

namespace modalsynth {

namespace {

QString fromCatalogue(const char* utf8) { return QString::fromUtf8(utf8); }

// Room around and between the notice's parts.
constexpr int kMargin = 6;

// A place to break a line after each slash, so that a long path wraps
// instead of widening the notice.
QString breakablePaths(QString text) { return text.replace(QLatin1Char('/'), QStringLiteral("/\u200b")); }

// Screen readers hear the notice as a notification: over AT-SPI the toolkit
// passes no alert event on, but a screen reader speaks an object of the
// notification role (what an alert inside a page is there too) when it shows.
QAccessibleInterface* accessibleNotice(const QString& className, QObject* object) {
  if (className != QLatin1String(NoticeBar::staticMetaObject.className()) || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
}

}  // namespace

NoticeBar::NoticeBar(QWidget* window) : QFrame(window) {
  QAccessible::installFactory(accessibleNotice);  // once: installing again is a no-op
  setObjectName(QStringLiteral("NoticeBar1"));
  setAccessibleName(fromCatalogue(msg::notice::kName));
  setAutoFillBackground(false);

  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("NoticeText"));
  label_->setWordWrap(true);
  label_->setTextFormat(Qt::PlainText);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Named by its text once there is one (it takes the focus for selecting).
  label_->setAccessibleName(fromCatalogue(msg::notice::kName));

  open_ = new QPushButton(fromCatalogue(msg::notice::kOpen), this);
  open_->setObjectName(QStringLiteral("NoticeOpen"));
  open_->setAccessibleName(fromCatalogue(msg::notice::kOpen));
  open_->setAutoDefault(false);

  copy_ = new QPushButton(fromCatalogue(msg::notice::kCopyPath), this);
  copy_->setObjectName(QStringLiteral("NoticeCopyPath"));
  copy_->setAccessibleName(fromCatalogue(msg::notice::kCopyPath));
  copy_->setToolTip(fromCatalogue(msg::notice::kCopyPathTip));
  copy_->setAccessibleDescription(copy_->toolTip());
  copy_->setAutoDefault(false);
  copy_->hide();

  close_ = new QToolButton(this);
  close_->setObjectName(QStringLiteral("NoticeClose"));
  close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
  close_->setAutoRaise(true);
  close_->setAccessibleName(fromCatalogue(msg::notice::kClose));
  close_->setToolTip(fromCatalogue(msg::notice::kClose) + QStringLiteral(" (") + fromCatalogue(msg::notice::kCloseKey) +
                     QLatin1Char(')'));
  close_->setFocusPolicy(Qt::StrongFocus);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin / 2, kMargin / 2, kMargin / 2);
  layout->setSpacing(kMargin);
  layout->addWidget(label_, 1);
  layout->addWidget(open_, 0, Qt::AlignVCenter);
  layout->addWidget(copy_, 0, Qt::AlignVCenter);
  layout->addWidget(close_, 0, Qt::AlignTop);

  connect(open_, &QPushButton::clicked, this, &NoticeBar::openRequested);
  connect(copy_, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(path_); });
  connect(close_, &QToolButton::clicked, this, &NoticeBar::dismiss);
  window->installEventFilter(this);
  setOpenShortcutText(QString());
  QFrame::setVisible(false);
}

void NoticeBar::setOpenShortcutText(const QString& shortcut) {
  const QString tip = fromCatalogue(msg::notice::kOpenTip);
  open_->setToolTip(shortcut.isEmpty() ? tip : tip + QStringLiteral(" (") + shortcut + QLatin1Char(')'));
  open_->setAccessibleDescription(open_->toolTip());
}

void NoticeBar::showNotice(const QString& notice, const QString& pathToCopy) {
  text_ = notice;
  path_ = pathToCopy;
  QPushButton* offered = path_.isEmpty() ? open_ : copy_;
  QPushButton* withdrawn = path_.isEmpty() ? copy_ : open_;
  offered->show();
  if (withdrawn->hasFocus()) offered->setFocus(Qt::OtherFocusReason);
  withdrawn->hide();
  label_->setText(breakablePaths(notice));
  // Read as written, without the line-break places in paths.
  label_->setAccessibleName(notice);
  setAccessibleDescription(notice);
  const bool shownAlready = isVisible();
  show();
  emit shownChanged(true);  // also when shown already: the height may change with the text
  if (shownAlready) {
    // A new text in the notice shown: announced as the notice appearing.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
  }
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

QString NoticeBar::text() const { return isHidden() ? QString() : text_; }

QString NoticeBar::pathToCopy() const { return isHidden() ? QString() : path_; }

void NoticeBar::dismiss() {
  if (isHidden()) return;
  // The focus stays in the window when it was on the notice's buttons.
  const bool hadFocus = isAncestorOf(QApplication::focusWidget());
  hide();
  if (hadFocus) {
    // To the control that Tab leads to from the notice.
    for (QWidget* next = close_->nextInFocusChain(); next != close_; next = next->nextInFocusChain()) {
      if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled() && !next->focusProxy()) {
        next->setFocus(Qt::TabFocusReason);
        break;
      }
    }
  }
  emit shownChanged(false);
}

int NoticeBar::heightForWidth(int width) const {
  const QMargins margins = layout()->contentsMargins();
  const int spacing = layout()->spacing();
  const QPushButton* offered = path_.isEmpty() ? open_ : copy_;
  const int labelWidth =
      width - margins.left() - margins.right() - 2 * spacing - offered->sizeHint().width() - close_->sizeHint().width();
  const int textHeight = label_->heightForWidth(std::max(labelWidth, 1));
  const int controls = std::max(offered->sizeHint().height(), close_->sizeHint().height());
  return std::max(textHeight, controls) + margins.top() + margins.bottom();
}

bool NoticeBar::eventFilter(QObject* watched, QEvent* event) {
  // An Escape that no control of the window has taken reaches the window.
  if (watched == parent() && event->type() == QEvent::KeyPress && !isHidden()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      dismiss();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void NoticeBar::paintEvent(QPaintEvent* /*event*/) {
  // A pale tint of the selection colour with a border of it: visible on a
  // light or a dark theme, and printed by the style's own colours.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor accent = palette().color(QPalette::Highlight);
  QColor fill = palette().color(QPalette::Base);
  fill = QColor::fromRgbF(fill.redF() * 0.85 + accent.redF() * 0.15, fill.greenF() * 0.85 + accent.greenF() * 0.15,
                          fill.blueF() * 0.85 + accent.blueF() * 0.15);
  painter.setPen(QPen(accent, 1));
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

}  // namespace modalsynth
