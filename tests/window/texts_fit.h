/*
 * CutTexts takes a widget and its descendants, drops those not visible or without width, and hands
 * the rest one by one to a CutTextCheck. That object picks a check by the widget's type, works out
 * in pixels what the text needs and what room the style or layout leaves, and appends a line to a
 * shared list when the need is greater. An empty list therefore means that nothing was found cut.
 * Sizes are read from the live widgets, so the window has to be laid out and shown before the
 * call.
 */
#pragma once
#include <cmath>
// Finds every text a user cannot read whole: a label, button, check box, combo
// box, field, tab, group title or table header narrower than its text, a label
// covered by a widget drawn over it, and an axis whose title and tick labels need
// more room than the axis has. Only what is shown on screen is walked.
#include <algorithm>

#include <qwt_plot.h>
#include <qwt_scale_widget.h>

#include <qwt_text_label.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>

namespace carrier::testing {

// Qt takes '&' in these texts as the shortcut marker and does not draw it, so it must not count
// towards the width.
inline QString Plain(QString text) {
  text.remove(QLatin1Char('&'));
  return text;
}

// The widest line of `text`.
inline int TextWidth(const QFontMetrics& fm, const QString& text) {
  // horizontalAdvance measures a string as a single line, so a text with line breaks is split
  // first; an empty text gives 0.
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
  return widest;
}

// Falls back to the class name when the widget has no object name, and quotes at most 60
// characters of the text to keep the report line short.
inline QString Described(const QWidget* w, const QString& text, int need, int room) {
  return QStringLiteral("%1 (%2) \"%3\": needs %4 px, has %5")
      .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
           QString::fromLatin1(w->metaObject()->className()), text.left(60))
      .arg(need)
      .arg(room);
}

// A label covered where its text is drawn by a later sibling (drawn over it).
inline bool CoveredBySibling(const QLabel* label, const QRect& textInParent) {
  // Siblings are drawn in the order of the parent's child list, so only those after the label can
  // lie over it. The rectangle must be in the parent's coordinates, as geometry() is.
  const QWidget* parent = label->parentWidget();
  if (parent == nullptr) return false;
  const QObjectList& siblings = parent->children();
  const int at = siblings.indexOf(const_cast<QLabel*>(label));
  for (int i = at + 1; i < siblings.size(); ++i) {
    // The child list also holds objects that are no widgets, such as layouts, for which the cast
    // gives null. A child that is a window of its own has its geometry in screen coordinates,
    // which cannot be compared here.
    const auto* other = qobject_cast<const QWidget*>(siblings[i]);
    if (other == nullptr || !other->isVisible() || other->isWindow()) continue;
    if (other->geometry().intersects(textInParent)) return true;
  }
  return false;
}

// Each kind of widget against its room; what is cut goes into `cut`.
class CutTextCheck {
 public:
  // Keeps a reference to the caller's list, which must outlive this object.
  explicit CutTextCheck(QStringList& cut) : cut_(cut) {}

  // A text that fits exactly passes: 80 px in 80 is fine, 81 is reported. An empty text is never
  // reported, and several checks rely on that.
  void Check(const QWidget* w, const QString& text, int need, int room) {
    if (!text.isEmpty() && need > room) cut_ << Described(w, text, need, room);
  }

  void Label(const QLabel* label, const QFontMetrics& fm) {
    // A wrapped or rich text is laid out by other rules than the line widths measured below, so
    // such labels are left out, the covering test included.
    if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text())) return;
    const QString text = Plain(label->text());
    // An indent of -1, Qt's default, counts as 0: contents 100 px wide with a margin of 2 leave
    // 96.
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    Check(label, text, TextWidth(fm, text), room);
    const int lines = text.count(QLatin1Char('\n')) + 1;
    // Height has 2 px of tolerance: two lines of a 16 px font need 32, so contents 30 px high
    // still pass and 29 do not.
    Check(label, text, lines * fm.height(), label->contentsRect().height() + 2);
    QRect textRect =
        QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                            QSize(std::min(TextWidth(fm, text), room), fm.height() * lines), label->contentsRect());
    // From the label's own coordinates to its parent's, which CoveredBySibling expects.
    textRect.translate(label->pos());
    // Appended directly, since Check would drop a need of 0 against a room of 0; the zeros only
    // fill the line's places.
    if (CoveredBySibling(label, textRect)) cut_ << Described(label, text, 0, 0) + QStringLiteral(" (covered)");
  }

  void Button(const QPushButton* button, const QFontMetrics& fm) {
    QStyleOptionButton option;
    // The style works from the option's rectangle and state, which initFrom copies from the
    // widget.
    option.initFrom(button);
    option.text = button->text();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QString text = Plain(button->text());
    Check(button, text, fm.horizontalAdvance(text), contents.width());
  }

  void CheckOrRadio(const QAbstractButton* box, bool checkBox, const QFontMetrics& fm) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    // The contents rectangle leaves out the indicator, so only the room beside the box or circle
    // counts.
    const QRect contents = box->style()->subElementRect(
        checkBox ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, box);
    const QString text = Plain(box->text());
    Check(box, text, fm.horizontalAdvance(text), contents.width());
  }

  void Combo(const QComboBox* combo, const QFontMetrics& fm) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // Only the current entry is measured; the others in the list are not.
    Check(combo, combo->currentText(), fm.horizontalAdvance(combo->currentText()), field.width());
  }

  void Edit(const QLineEdit* edit, const QFontMetrics& fm) {
    // QLineEdit keeps 2 px either side of its text.
    const QMargins margins = edit->textMargins();
    const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
    // In the other echo modes the field does not simply show text(), so the empty string makes
    // Check pass over it.
    const QString shown = edit->echoMode() == QLineEdit::Normal ? edit->text() : QString();
    Check(edit, shown, fm.horizontalAdvance(shown), room);
  }

  void Memo(const QPlainTextEdit* memo) {
    // Lines that run under the side: a read-out whose last column is hidden.
    const int room = memo->viewport()->width() - 2 * static_cast<int>(memo->document()->documentMargin());
    // Measured in the document's own font; each line too long gets its own entry.
    const QFontMetrics memoFont(memo->document()->defaultFont());
    for (const QString& line : memo->toPlainText().split(QLatin1Char('\n')))
      Check(memo, line, memoFont.horizontalAdvance(line), room);
  }

  void Tabs(const QTabBar* tabs, const QFontMetrics& fm) {
    for (int i = 0; i < tabs->count(); ++i) {
      // right() is the last pixel inside the tab: one 100 px wide at 0 ends at 99, which just fits
      // a bar of 100.
      const QRect r = tabs->tabRect(i);
      const QString text = Plain(tabs->tabText(i));
      // Scrolled off either end of the bar (it scrolls when the tabs need more room), a tab is cut.
      Check(tabs, text, r.right(), tabs->width() - 1);
      // A tab starting at -12 needs 12 px where there are 0. One tab can be reported by more than
      // one of these checks.
      Check(tabs, text, -r.left(), 0);
      Check(tabs, text, fm.horizontalAdvance(text), r.width() - 4);
    }
  }

  void Group(const QGroupBox* group, const QFontMetrics& fm) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    // The style's title rectangle may be wider than the box, so the box's own width caps the room
    // below.
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    Check(group, Plain(group->title()), fm.horizontalAdvance(Plain(group->title())),
          std::min(title.width(), group->width()));
  }

  void Header(const QHeaderView* header) {
    const QAbstractItemModel* model = header->model();
    if (model == nullptr) return;
    const int count = header->count();
    for (int i = 0; i < count; ++i) {
      if (header->isSectionHidden(i)) continue;
      // The index is the logical one in each call here, so title and size belong together even
      // when sections have been moved.
      const QString text = model->headerData(i, header->orientation()).toString();
      const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      const int need = TextWidth(header->fontMetrics(), text) + margin;
      // A column title is limited by its section's width, a row title by the width of the whole
      // header.
      const int room = header->orientation() == Qt::Horizontal ? header->sectionSize(i) : header->width();
      if (need > room)
        cut_ << QStringLiteral("%1 header section %2 \"%3\": needs %4 px, has %5")
                    .arg(header->parentWidget() != nullptr ? header->parentWidget()->objectName() : QString())
                    .arg(i)
                    .arg(text)
                    .arg(need)
                    .arg(room);
    }
  }

  void Scale(const QwtScaleWidget* scale) {
    // Qwt draws the title and the tick labels side by side; in less room they overlap.
    const bool vertical =
        scale->alignment() == QwtScaleDraw::LeftScale || scale->alignment() == QwtScaleDraw::RightScale;
    const int length = vertical ? scale->height() : scale->width();
    // dimForLength gives the extent needed across the axis for its length along it: a left axis 60
    // px wide that needs 72 is reported. An axis without a title never is, as Check ignores empty
    // texts.
    const int need = scale->dimForLength(length, scale->font());
    Check(scale, scale->title().text(), need, vertical ? scale->width() : scale->height());
  }

  // A chart's title (and the transport tab's hint in its place): whole on its
  // line, or wrapped within the label's height.
  void Title(const QwtTextLabel* label) {
    // Wrapped titles are compared by height at the current width, others by width, rounded up so
    // that 99.2 px counts as 100.
    const QwtText& text = label->text();
    if (text.isEmpty() || !label->isVisible()) return;
    if ((text.renderFlags() & Qt::TextWordWrap) != 0)
      Check(label, text.text(), label->heightForWidth(label->width()), label->height());
    else
      Check(label, text.text(), static_cast<int>(std::ceil(text.textSize(label->font()).width())), label->width());
  }

  // The first matching type decides, and a widget of no listed type is passed over; its children
  // still get their own turn from CutTexts.
  void Widget(const QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(w))
      Label(label, fm);
    else if (const auto* button = qobject_cast<const QPushButton*>(w))
      Button(button, fm);
    else if (const auto* check = qobject_cast<const QCheckBox*>(w))
      CheckOrRadio(check, true, fm);
    else if (const auto* radio = qobject_cast<const QRadioButton*>(w))
      CheckOrRadio(radio, false, fm);
    else if (const auto* combo = qobject_cast<const QComboBox*>(w))
      Combo(combo, fm);
    else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
      Edit(edit, fm);
    else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w))
      Memo(memo);
    else if (const auto* tabs = qobject_cast<const QTabBar*>(w))
      Tabs(tabs, fm);
    else if (const auto* group = qobject_cast<const QGroupBox*>(w))
      Group(group, fm);
    else if (const auto* header = qobject_cast<const QHeaderView*>(w))
      Header(header);
    else if (const auto* scale = qobject_cast<const QwtScaleWidget*>(w))
      Scale(scale);
    else if (const auto* title = qobject_cast<const QwtTextLabel*>(w))
      Title(title);
  }

 private:
  QStringList& cut_;
};

inline QStringList CutTexts(const QWidget* root) {
  QStringList cut;
  CutTextCheck check(cut);
  // findChildren returns descendants at any depth but not the root itself, so the root is put in
  // first.
  QList<const QWidget*> widgets{root};
  for (const QWidget* w : root->findChildren<QWidget*>()) widgets << w;
  // isVisible() is false when an ancestor is hidden, so pages behind the current tab are skipped;
  // to check them, show each page and call again.
  for (const QWidget* w : widgets)
    if (w->isVisible() && w->width() > 0) check.Widget(w);
  return cut;
}

}  // namespace carrier::testing
