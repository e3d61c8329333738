// Before a Write: the values on the pages that the converter would not hold
// as they are shown, found by the rules of corvane-cli encode's warnings,
// and the box that asks whether to write them all the same.
#pragma once

#include <QString>
#include <span>
#include <string_view>
#include <vector>

#include "converterconfig.h"
#include "messageboxes.h"
#include "valuefindings.h"

class QWidget;

namespace corvane {

class ParameterPage;

// The field of a record key as the pages show it, "CAN – Acceptance Code":
// the page's tab and the control's name, both in the running language.
// `record` is the record the pages were built over; the key itself for a
// key no page shows.
QString PageFieldName(std::span<ParameterPage* const> pages, const ConverterConfig& record,
                      std::string_view key);

// The question about `findings` (RecordFindings of the values about to be
// written), in the running language: a line per field, its name (from
// `pages`, see PageFieldName), the value shown and what the converter will
// hold; "Write anyway" and "Cancel", Cancel the default.
Question PreWriteQuestion(const QString& caption, std::span<const RecordFinding> findings,
                          std::span<ParameterPage* const> pages, const ConverterConfig& record);

// True when `record`, the values the pages show, may be written: the
// converter will hold each as shown, or the user answered "Write anyway"
// in the box asked through `messages` (owned by `parent`).
bool ConfirmWrite(const ConverterConfig& record, std::span<ParameterPage* const> pages,
                  MessageBoxes& messages, const QString& caption, QWidget* parent);

}  // namespace corvane
