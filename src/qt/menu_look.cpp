#include "qt/menu_look.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace mxv {
namespace {

QString ShortcutText(const QString& caption) {
  const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
  return tab < 0 ? QString() : caption.mid(tab + 1);
}

// The caption without its shortcut, its "&" kept for the underline.
QString CaptionText(const QString& caption) {
  const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
  return tab < 0 ? caption : caption.left(tab);
}

int CheckColumn(const QFontMetrics& metrics) { return metrics.height(); }

// The menu bar gives its titles no font of their own: they take the bar's.
QFont ItemFont(const QStyleOptionMenuItem& item, const QWidget* widget, bool inBar) {
  return inBar && widget != nullptr ? widget->font() : item.font;
}

// The length a title's width counts: its caption as the form holds it, found
// on the bar's action that shows this text; the window's access mark is not
// the form's.
qsizetype CaptionLength(const QStyleOptionMenuItem& item, const QWidget* bar) {
  if (bar != nullptr) {
    for (const QAction* action : bar->actions()) {
      if (action->text() != item.text) continue;
      const QVariant caption = action->property(kFormCaptionProperty);
      if (caption.isValid()) return caption.toString().size();
    }
  }
  return item.text.size();
}

}  // namespace

QString PictureText(const QString& caption) {
  QString text = CaptionText(caption);
  text.remove(QLatin1Char('&'));
  return text;
}

QString WithAccessMark(const QString& caption, const QString& accessKeys) {
  if (accessKeys.isEmpty() || caption.contains(QLatin1Char('&'))) return caption;
  const qsizetype at = caption.indexOf(accessKeys.front(), 0, Qt::CaseInsensitive);
  if (at < 0) return caption;
  return caption.left(at) + QLatin1Char('&') + caption.mid(at);
}

MenuPictureStyle::MenuPictureStyle(QColor fore, QColor back, int extraWidth, int extraHeight)
    : QProxyStyle(),  // the application's style draws what the pictures leave
      fore_(fore),
      back_(back),
      selected_(back.darker(150)),
      extraWidth_(extraWidth),
      extraHeight_(extraHeight) {}

void MenuPictureStyle::SetExtra(int extraWidth, int extraHeight) {
  extraWidth_ = extraWidth;
  extraHeight_ = extraHeight;
}

QSize MenuPictureStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                         const QSize& size, const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (item && type == CT_MenuBarItem) {
    const QFontMetrics metrics(ItemFont(*item, widget, true));
    const auto blanks = static_cast<int>(2 * CaptionLength(*item, widget));
    // Never narrower than the caption: the blanks come out a pixel short of
    // it where the font's advances are whole pixels (Windows).
    const int width = std::max(metrics.horizontalAdvance(QString(blanks, QLatin1Char(' '))),
                               metrics.horizontalAdvance(PictureText(item->text)));
    return {width + extraWidth_, metrics.height() + extraHeight_};
  }
  if (item && type == CT_MenuItem && item->menuItemType == QStyleOptionMenuItem::Separator) {
    const QFontMetrics metrics(item->font);
    return {size.width(), (metrics.height() + extraHeight_) / 2};
  }
  if (item && type == CT_MenuItem) {
    const QFontMetrics metrics(item->font);
    int width =
        CheckColumn(metrics) + metrics.horizontalAdvance(PictureText(item->text)) + extraWidth_;
    const QString shortcut = ShortcutText(item->text);
    if (!shortcut.isEmpty()) width += metrics.height() + metrics.horizontalAdvance(shortcut);
    return {width, metrics.height() + extraHeight_};
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int MenuPictureStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                  const QWidget* widget) const {
  switch (metric) {
    case PM_MenuBarItemSpacing:
    case PM_MenuBarHMargin:
    case PM_MenuBarVMargin:
    case PM_MenuBarPanelWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
      return 0;
    case PM_MenuPanelWidth:
      return 1;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

int MenuPictureStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const {
  switch (hint) {
    case SH_MenuBar_AltKeyNavigation:
    case SH_UnderlineShortcut:
      return 1;
    default:
      return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
}

void MenuPictureStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
  switch (element) {
    case PE_PanelMenuBar:
    case PE_PanelMenu:
      painter->fillRect(option->rect, back_);
      return;
    case PE_FrameMenu:
      painter->setPen(back_.darker(130));
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
      return;
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

void MenuPictureStyle::drawControl(ControlElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
  switch (element) {
    case CE_MenuBarEmptyArea:
    case CE_MenuEmptyArea:
      painter->fillRect(option->rect, back_);
      return;
    case CE_MenuBarItem:
      DrawMenuItem(option, painter, widget, true);
      return;
    case CE_MenuItem:
      DrawMenuItem(option, painter, widget, false);
      return;
    default:
      QProxyStyle::drawControl(element, option, painter, widget);
  }
}

void MenuPictureStyle::DrawMenuItem(const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget, bool inBar) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (!item) return;
  const bool selected = (item->state & State_Selected) && (item->state & State_Enabled);
  painter->save();
  painter->fillRect(item->rect, selected ? selected_ : back_);
  if (item->menuItemType == QStyleOptionMenuItem::Separator) {
    // A line one logical pixel high across the middle: at a scale of 1.5 a
    // cosmetic line on a whole logical row falls between device rows and
    // vanishes, a filled row never does.
    const QRect& r = item->rect;
    painter->fillRect(QRect(r.left() + 2, r.top() + r.height() / 2, r.width() - 4, 1), fore_);
    painter->restore();
    return;
  }
  const QFont font = ItemFont(*item, widget, inBar);
  const QFontMetrics metrics(font);
  QColor text = fore_;
  if (!(item->state & State_Enabled)) text.setAlpha(128);
  painter->setPen(text);
  painter->setFont(font);
  QRect area = item->rect;
  if (!inBar) {
    const int column = CheckColumn(metrics);
    if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
      // A check mark beside the picture, in the picture's colour.
      const QRectF box(area.left() + column * 0.25, area.top() + metrics.height() * 0.25,
                       column * 0.5, metrics.height() * 0.5);
      QPainterPath mark;
      mark.moveTo(box.left(), box.center().y());
      mark.lineTo(box.left() + box.width() * 0.4, box.bottom());
      mark.lineTo(box.right(), box.top());
      QPen pen(text, std::max(1.5, metrics.height() / 8.0));
      painter->setRenderHint(QPainter::Antialiasing);
      painter->strokePath(mark, pen);
    }
    area.setLeft(area.left() + column);
  }
  // The text at the picture's top left, as the picture draws it, its access
  // key underlined.
  painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic,
                    CaptionText(item->text));
  const QString shortcut = ShortcutText(item->text);
  if (!shortcut.isEmpty()) {
    painter->drawText(area.adjusted(0, 0, -metrics.height() / 2, 0),
                      Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, shortcut);
  }
  painter->restore();
}

}  // namespace mxv
