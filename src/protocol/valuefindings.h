// The file rules on values about to reach the converter from the window:
// the values on the pages checked before a Write, as if a file gave every
// key, and a file's bit-rate pair replaced by its preset's when the file
// is opened.
#pragma once

#include <string_view>
#include <vector>

#include "configissue.h"
#include "configtext.h"
#include "converterconfig.h"

namespace corvane {

// A finding on one field of a record, and the key it is about (CanBaudrate
// for a preset whose pair is another).
struct RecordFinding {
  std::string_view key;
  ConfigIssue issue;
};

// What corvane-cli encode warns about for a file that gives every key the
// block carries with `record`'s values, one finding per field, in block
// order: a hexadecimal text in another form than the strict one (with the
// bytes the converter will hold of it, since the codec reads it its own
// way; a text longer than a line is named by its start and "…"), a
// bit-rate preset with another pair, and each value the block
// cannot carry as given (a list index outside its list, a number wider
// than its byte, an identifier, code or mask wider than the frame format).
// The keys the filter mode does not send are not looked at. Line numbers
// count the carried keys in block order. Empty when the converter will
// hold every value as it stands.
std::vector<RecordFinding> RecordFindings(const ConverterConfig& record);

// For a file the window opens: where the file's BTR pair is not the pair
// of its bit-rate preset (the PresetPairDiffers warning of the file
// rules), the record takes the preset's own pair, so that the bit rate on
// show is the timing Write sends, and the warning becomes a
// PresetPairReplaced one that names both pairs with their bit rates and
// how to keep the file's pair (Custom).
void TakePresetPair(ConfigText& file);

}  // namespace corvane
