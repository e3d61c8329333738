/*
 * Gives the program's own widgets accessible interfaces through a factory installed once. A
 * NumberEdit appears as a spin button whose range comes from the SpinArrows sibling buddied to it.
 * A DropDownList appears as a combo box named by its label or its current entry. A widget flagged
 * by MarkAsApplicationWindow appears as a window. AccessibleNameFromLabel strips accelerator marks
 * and trailing colons from a label for NameAfterLabel.
 */
#include "accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include "dropdownlist.h"
#include "integertext.h"
#include "numberedit.h"
#include "spinarrows.h"

namespace corvane {
namespace {

// Set by MarkAsApplicationWindow and read back in Factory.
constexpr char kApplicationWindow[] = "corvaneApplicationWindow";

// A number field as a spin button: its number is the value and its arrows'
// bounds the range; the text stays readable and editable as in any field.
class NumberFieldAccessible final : public QAccessibleWidget,
                                    public QAccessibleValueInterface,
                                    public QAccessibleTextInterface,
                                    public QAccessibleEditableTextInterface {
 public:
  explicit NumberFieldAccessible(QLineEdit* field)
      : QAccessibleWidget(field, QAccessible::SpinBox) {}

  // With several interface bases, static_cast yields the right subobject pointer for each
  // requested type. Every other type falls back to the widget's own answer.
  void* interface_cast(QAccessible::InterfaceType type) override {
    switch (type) {
      case QAccessible::ValueInterface:
        return static_cast<QAccessibleValueInterface*>(this);
      case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
      case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
      default:
        return QAccessibleWidget::interface_cast(type);
    }
  }

  // The value is the raw text, even when it holds no number.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Field()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.selectableText = true;
    return s;
  }

  // Value.
  QVariant currentValue() const override {
    // Text in which ReadLeadingInteger finds no integer reports an invalid QVariant, meaning no
    // value.
    const auto number = ReadLeadingInteger(Field()->text().toStdString());
    return number ? QVariant(*number) : QVariant();
  }
  void setCurrentValue(const QVariant& value) override {
    // A variant that does not convert to an int writes "0".
    Field()->setText(QString::number(value.toInt()));
  }
  QVariant maximumValue() const override {
    // With no buddied arrows found, both bounds are invalid variants.
    const SpinArrows* arrows = Arrows();
    return arrows ? QVariant(arrows->Upper()) : QVariant();
  }
  QVariant minimumValue() const override {
    const SpinArrows* arrows = Arrows();
    return arrows ? QVariant(arrows->Lower()) : QVariant();
  }
  QVariant minimumStepSize() const override { return 1; }

  // Text.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    // The field has at most one selection, so only index 0 ever reports offsets.
    if (selectionIndex != 0 || !Field()->hasSelectedText()) return;
    *startOffset = Field()->selectionStart();
    *endOffset = *startOffset + static_cast<int>(Field()->selectedText().size());
  }
  int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    // QLineEdit takes a start and a length, so (2, 5) becomes setSelection(2, 3).
    Field()->setSelection(startOffset, endOffset - startOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Field()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) Field()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return Field()->cursorPosition(); }
  void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
  QString text(int startOffset, int endOffset) const override {
    return Field()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Field()->text().size()); }
  QRect characterRect(int offset) const override {
    const QLineEdit* field = Field();
    const QString text = field->text();
    // An offset outside the text gives an empty rectangle.
    if (offset < 0 || offset >= text.size()) return {};
    const QFontMetrics metrics(field->font());
    const QRect contents = TextArea();
    // The character's left edge is the text area's left plus the width of the text before it; for
    // offset 2 in "123", that is the advance of "12".
    const int x = contents.x() + metrics.horizontalAdvance(text.left(offset));
    const QRect local(x, contents.y(), metrics.horizontalAdvance(text.at(offset)),
                      contents.height());
    // Assistive tools work in screen coordinates, so the local rectangle is mapped to global.
    return QRect(field->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QLineEdit* field = Field();
    const QPoint local = field->mapFromGlobal(point);
    const QString text = field->text();
    const QFontMetrics metrics(field->font());
    // Returns the first character whose right edge passes the point. A point right of all the text
    // gives -1.
    const int x = local.x() - TextArea().x();
    for (int i = 0; i < text.size(); ++i)
      if (metrics.horizontalAdvance(text.left(i + 1)) > x) return i;
    return -1;
  }
  void scrollToSubstring(int, int endIndex) override { Field()->setCursorPosition(endIndex); }
  // No attributes are reported, as one run covering the whole text.
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

  // Editable text.
  void deleteText(int startOffset, int endOffset) override {
    // Each edit rebuilds the whole text and sets it back through setText.
    Field()->setText(Field()->text().remove(startOffset, endOffset - startOffset));
  }
  void insertText(int offset, const QString& text) override {
    Field()->setText(Field()->text().insert(offset, text));
  }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    Field()->setText(Field()->text().replace(startOffset, endOffset - startOffset, text));
  }

 private:
  QLineEdit* Field() const { return static_cast<QLineEdit*>(widget()); }

  // The arrows that step this field, among its siblings.
  const SpinArrows* Arrows() const {
    const QWidget* parent = Field()->parentWidget();
    if (!parent) return nullptr;
    // findChildren searches every descendant of the parent, not only direct children.
    for (const SpinArrows* arrows : parent->findChildren<SpinArrows*>())
      if (&arrows->Buddy() == Field()) return arrows;
    return nullptr;
  }

  // Where the field draws its text, in its own coordinates.
  QRect TextArea() const {
    const QLineEdit* field = Field();
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    // The frame width counts only for a framed field, so the contents rectangle matches the one
    // the field itself lays out.
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, field)
                                         : 0;
    return field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
  }
};

// A drop-down list named after its label. Qt names a list by its current
// entry on Linux, so a list with no entry selected would have no name at
// all; here the current entry is the list's value, as for a field.
class LabelledListAccessible final : public QAccessibleWidget {
 public:
  explicit LabelledListAccessible(QComboBox* list)
      : QAccessibleWidget(list, QAccessible::ComboBox) {}

  // The popup view is the single child, so tools can reach the entries.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == List()->view() ? 0 : -1;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return List()->currentText();
    // The current entry stands in as the name only while no accessible name is set, for example
    // before NameAfterLabel.
    if (t == QAccessible::Name && List()->accessibleName().isEmpty()) return List()->currentText();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    // Expanded follows whether the popup view is showing.
    s.expanded = List()->view()->isVisible();
    return s;
  }

  QStringList actionNames() const override {
    return {QAccessibleActionInterface::showMenuAction(),
            QAccessibleActionInterface::pressAction()};
  }
  QString localizedActionDescription(const QString& action) const override {
    if (action == QAccessibleActionInterface::showMenuAction() ||
        action == QAccessibleActionInterface::pressAction())
      return QComboBox::tr("Open the combo box selection popup");
    return {};
  }
  void doAction(const QString& action) override {
    if (action != QAccessibleActionInterface::showMenuAction() &&
        action != QAccessibleActionInterface::pressAction())
      return;
    // Either action toggles the popup: it closes when open and opens when closed.
    if (List()->view()->isVisible())
      List()->hidePopup();
    else
      List()->showPopup();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  // Only for the object's own class, not again for each base class.
  if (!object || className != QLatin1String(object->metaObject()->className())) return nullptr;
  // Number fields are checked first, before the general widget case.
  if (auto* field = qobject_cast<NumberEdit*>(object)) return new NumberFieldAccessible(field);
  // Asked as the list is built (setting its name asks too), so whatever
  // name it will have.
  if (auto* list = qobject_cast<DropDownList*>(object)) return new LabelledListAccessible(list);
  // Any other widget becomes a window only when its kApplicationWindow property is true.
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget && widget->property(kApplicationWindow).toBool())
    return new QAccessibleWidget(widget, QAccessible::Window);
  // Returning null leaves the object to Qt's other factories and defaults.
  return nullptr;
}

}  // namespace

// Example: "Port (&P):" drops "(&P)" but keeps ":", then loses the trailing colon, giving "Port".
// "&Save && exit" gives "Save & exit".
QString AccessibleNameFromLabel(const QString& labelText) {
  QString name = labelText.trimmed();
  // A Chinese label carries its accelerator in brackets after the text.
  static const QRegularExpression suffix(
      QStringLiteral("[(（]&?[A-Za-z0-9][)）]\\s*([:：]?)\\s*$"));
  // The captured colon is put back so that the loop below removes it the same way as any other
  // trailing colon.
  name.replace(suffix, QStringLiteral("\\1"));
  // "&&" is an ampersand, a single "&" marks the accelerator.
  QString plain;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i] == QLatin1Char('&')) {
      if (i + 1 < name.size() && name[i + 1] == QLatin1Char('&')) {
        plain += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    plain += name[i];
  }
  // Chops trailing ASCII colons, full-width colons (U+FF1A) and whitespace, in any mix.
  while (!plain.isEmpty() && (plain.back() == QLatin1Char(':') || plain.back() == QChar(0xFF1A) ||
                              plain.back().isSpace()))
    plain.chop(1);
  return plain;
}

void NameAfterLabel(QWidget& control, const QString& labelText) {
  control.setAccessibleName(AccessibleNameFromLabel(labelText));
}

void MarkAsApplicationWindow(QWidget& window) {
  window.setProperty(kApplicationWindow, true);
}

void InstallAccessibility() {
  // A function-local static is initialised once, so repeated calls install the factory only the
  // first time.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace corvane
