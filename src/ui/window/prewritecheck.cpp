/*
 * Before a Write, turns the record's RecordFindings into a warning question and asks it. Each
 * finding's key is named the way the pages show it. The code takes the address of the record
 * member the key stands for and asks every page which control edits that address. A key no page
 * claims stays as the raw key. ConfirmWrite asks only when there are findings, and only the Keep
 * answer lets the write go ahead.
 */
#include "prewritecheck.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>
#include <variant>

#include "configfields.h"
#include "configissuetext.h"
#include "parameterpage.h"

namespace corvane {
namespace {

// The texts; tr() gives them the translation context corvane::PreWriteCheck.
class PreWriteWords {
  Q_DECLARE_TR_FUNCTIONS(corvane::PreWriteCheck)

 public:
  static QString Heading() {
    return tr("The converter cannot hold these values as the pages show them:");
  }
  static QString Line(const QString& field, const QString& finding) {
    return tr("%1: %2").arg(field, finding);
  }
  static QString FieldName(const QString& page, const QString& control) {
    return tr("%1 – %2").arg(page, control);
  }
  static QString Closing() { return tr("Write them anyway?"); }
  static QString WriteAnyway() { return tr("&Write anyway"); }
  static QString Cancel() { return tr("Cancel"); }
};

// The address of the field `key` in `record`.
const void* FieldAddress(const ConverterConfig& record, std::string_view key) {
  // An unknown key gives no field, and the null address returned then means no page is asked.
  const ConfigField* field = FindConfigField(key);
  if (field == nullptr) return nullptr;
  // field->member holds one of several member-pointer types; visit applies whichever is held to
  // this very record. The resulting address matches a page's control only when the pages were
  // built over the same record object.
  return std::visit([&](auto member) -> const void* { return &(record.*member); }, field->member);
}

}  // namespace

QString PageFieldName(std::span<ParameterPage* const> pages, const ConverterConfig& record,
                      std::string_view key) {
  const void* value = FieldAddress(record, key);
  for (ParameterPage* page : pages) {
    // With a null address the loop asks no page and falls through to the raw key.
    if (QWidget* control = value ? page->ControlFor(value) : nullptr)
      return PreWriteWords::FieldName(page->Caption(), control->accessibleName());
  }
  // The fallback shows the key's own bytes, read as Latin-1.
  return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

Question PreWriteQuestion(const QString& caption, std::span<const RecordFinding> findings,
                          std::span<ParameterPage* const> pages, const ConverterConfig& record) {
  QStringList lines{PreWriteWords::Heading()};
  for (const RecordFinding& finding : findings) {
    lines << PreWriteWords::Line(PageFieldName(pages, record, finding.key),
                                 ConfigIssueFinding(finding.issue));
  }
  lines << PreWriteWords::Closing();
  Question question;
  question.caption = caption;
  question.text = lines.join(QLatin1Char('\n'));
  question.keepButton = PreWriteWords::WriteAnyway();
  question.cancelButton = PreWriteWords::Cancel();
  // Cancel is the default answer, so accepting the box without choosing does not write.
  question.defaultAnswer = Answer::Cancel;
  question.warning = true;
  return question;
}

bool ConfirmWrite(const ConverterConfig& record, std::span<ParameterPage* const> pages,
                  MessageBoxes& messages, const QString& caption, QWidget* parent) {
  const std::vector<RecordFinding> findings = RecordFindings(record);
  if (findings.empty()) return true;
  // Any answer other than Keep counts as no.
  return messages.Ask(PreWriteQuestion(caption, findings, pages, record), parent) == Answer::Keep;
}

}  // namespace corvane
