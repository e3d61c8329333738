// What the three parameter pages share: the bond to their group of the
// configuration record, the enable handler, and placement by dialog units.
#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

#include "converterconfig.h"
#include "dataexchange.h"
#include "dialogunits.h"

class QComboBox;
class QLabel;

namespace corvane {

class MessageBoxes;
class SpinArrows;

class ParameterPage : public QWidget {
  Q_OBJECT

 public:
  // The tab text of the page in the running language.
  QString Caption() const { return m_caption; }

  // Exchanges the page's group of the record with its controls, in the
  // page's field order. true: controls to values (validating number fields);
  // false: values to controls. Returns false when a number field failed; the
  // values from that field on then keep what they held.
  virtual bool UpdateData(bool saveAndValidate) = 0;

  // Takes the values from the controls as UpdateData(true) does, but
  // without the integer prompt or a move of the focus: for looking at what
  // the page shows. False when a number field does not hold a number.
  bool PeekValues();

  // The control the page's exchange binds to `value`, a field of the
  // record the page was built over; null when the page has none for it.
  // Moves nothing.
  QWidget* ControlFor(const void* value);

  // What enabling does besides enabling the value controls: re-apply the
  // page's rules (Connect), or only make the states follow the values on
  // show, every text kept (a file opened without a converter).
  enum class Rules { Run, StatesOnly };

  // The page's enable handler. Greys exactly the page's value controls on
  // false; on true enables them and re-applies the page's rules (or only
  // their states), even when the page was enabled already. Labels, icon
  // and lines never change, so the page itself is never disabled as a
  // widget.
  void SetPageEnabled(bool enabled, Rules rules = Rules::Run);
  bool IsPageEnabled() const { return m_pageEnabled; }

  // The enabled and shown state of every control of the page, as it is
  // now, and the page's own state.
  struct ControlStates {
    bool pageEnabled = false;
    struct Control {
      QWidget* widget;
      bool enabled;
      bool shown;
    };
    std::vector<Control> controls;
  };
  ControlStates SaveControlStates() const;
  // Puts back states saved earlier, without running any rule. When the
  // page's own state has changed since (a Connect or Disconnect came in
  // between), the page keeps it and its states follow the values on show.
  void RestoreControlStates(const ControlStates& states);

  // Makes the page's enabling and showing follow the values its controls
  // show: which fields are editable and which filter group is on show. Only
  // the states of the page's rules, never their text copies, so every text
  // stays as it is. Call after values have been shown (start-up, Read,
  // Write, a loaded file). The Serial page has no such rules.
  virtual void ApplyControlStates() {}

  Build PageBuild() const { return m_build; }

  // The template size, 235 x 156 dialog units of the page font.
  QSize sizeHint() const override;

 protected:
  ParameterPage(ConverterConfig& config, Build build, MessageBoxes& messages,
                const QString& caption, QWidget* parent);

  // Runs after the page's state has been set: grey or enable the value
  // controls and, when enabled, re-apply the rules as `rules` says.
  virtual void OnEnable(bool enabled, Rules rules) = 0;
  // Runs after RestoreControlStates has put the states back: whatever
  // follows them (which field an accelerator leads to) follows again.
  virtual void OnStatesRestored() {}

  ConverterConfig& Config() const { return m_config; }
  MessageBoxes& Messages() const { return m_messages; }
  // A run of the page's exchange; quiet inside PeekValues.
  DataExchange MakeExchange(bool saveAndValidate);
  bool Chinese() const { return m_build == Build::Chinese; }
  // The English build's dialog units or the Chinese build's.
  int ByBuild(int english, int chinese) const { return Chinese() ? chinese : english; }

  // Enables a value control as a rule asks, but never on a disabled page.
  void SetControlEnabled(QWidget& control, bool enabled) const;

  // Placement in dialog units of the page font, kept and re-applied when the
  // font changes. A list's height is that of its opened list; a line is at
  // least two pixels high so that its etching shows.
  void Place(QWidget& widget, const QRect& units);
  void PlaceList(QComboBox& list, const QRect& units);
  void PlaceLine(QWidget& line, const QRect& units);
  // Arrows sit inside the right end of the field's rectangle, which the
  // field gives up for them.
  void PlaceField(QWidget& field, SpinArrows& arrows, const QRect& fieldUnits, int arrowsWidth);

  // Template elements without a value. A label with an accelerator needs
  // its buddy, which takes the focus on the accelerator; a buddy is named
  // after its label for assistive tools.
  QLabel* AddLabel(const char* name, const QString& text, const QRect& units,
                   QWidget* buddy = nullptr);
  QWidget* AddLine(const QRect& units);
  QLabel* AddIcon(const QIcon& icon, const QRect& units);

  // Runs after every placement by dialog units (at creation, on a font
  // change): where the template's size is too small for a text in the font
  // in use, the page widens the control here. Nothing by default.
  virtual void FitTexts() {}

  // Places every control again in the page's final dialog units, once all
  // are there; the end of a page's construction.
  void FinishLayout();

  // Dialog units of the page's font, widened so that every label and check
  // box shows its text whole at its template width.
  DialogUnits Units() const;

  void changeEvent(QEvent* event) override;
  // The rules follow the page's width.
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Kind { Plain, List, Line, Icon };
  struct Placement {
    QWidget* widget;
    QRect units;
    Kind kind;
    QIcon icon;  // for Kind::Icon
  };
  struct FieldWithArrows {
    QWidget* field;
    SpinArrows* arrows;
    QRect units;
    int arrowsWidth;
  };

  void ApplyPlacement(const Placement& placement, const DialogUnits& du) const;
  void ApplyPlacement(const FieldWithArrows& placement, const DialogUnits& du) const;
  void ApplyAllPlacements() const;
  // Every placement, the page's own fitting, then the rows: each label on
  // its field's baseline and each rule from its title to the right margin.
  void LayOutAll();
  void StandLabelsOnFields() const;
  void SpanRules(const DialogUnits& du) const;
  // The rectangle of a placement in dialog units as its row sees it: a
  // list at its closed height.
  static QRect RowUnits(const Placement& placement);
  std::vector<QRect> ControlRowUnits() const;

  ConverterConfig& m_config;
  Build m_build;
  MessageBoxes& m_messages;
  QString m_caption;
  bool m_pageEnabled = true;
  bool m_quiet = false;
  DataExchange::Search* m_search = nullptr;
  std::vector<Placement> m_placements;
  std::vector<FieldWithArrows> m_fieldsWithArrows;
};

}  // namespace corvane
