// Text-level pieces of the settings file, an INI file in the dialect that
// QSettings::IniFormat reads. The file is rewritten one section at a time so
// that sections and keys owned by someone else (or typed by hand) survive
// byte for byte, and so that our keys appear in the order we choose, which
// QSettings' own writer would sort away.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <span>
#include <string_view>

namespace corvane {

// The value part of a `key=value` line that QSettings::IniFormat reads back
// as exactly `text` (UTF-8): blanks at either end, commas, semicolons,
// quotes, backslashes, control characters, non-ASCII and a leading '@' all
// survive. An empty text gives an empty value. Bytes that are not valid
// UTF-8 come back as U+FFFD.
QByteArray EncodeIniText(std::string_view text);

// Returns `text` with one section rewritten: every line of a section named
// `section` whose key is one of `keys` is dropped, and `lines` (complete
// `key=value\n` lines) are put where the first dropped line stood in the
// section's first occurrence, or else after that occurrence's last
// non-blank line. A missing section is appended (after a blank line) unless
// `lines` is empty. Everything else is kept as it is, comments and unknown
// keys of the same section included; only a missing final newline is added.
// A UTF-8 byte-order mark at the start of `text` is kept there and does not
// hide the header of the first line.
QByteArray SpliceIniSection(QByteArrayView text, QByteArrayView section,
                            std::span<const QByteArrayView> keys, QByteArrayView lines);

}  // namespace corvane
