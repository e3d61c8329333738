// Text that came from outside the program (a device's name, a USB string,
// a line of a file) as a message shows it. Such text may hold control
// characters that a terminal obeys (clearing the screen, setting the
// window title) or that no one sees (a form feed, DEL), and it may be of
// any length; printed as it is, it could rewrite or hide what the tool
// says. The command line, the window and the commissioning report all
// show it through PrintableText.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// How many characters of one outside text a message shows: a device path,
// a by-id name or a configuration value fits; a runaway value is cut.
inline constexpr std::size_t kPrintableLimit = 160;

// `text` with every control character written as an escape that shows it:
// tab, line feed and carriage return as \t, \n and \r, the other C0
// controls and DEL as \x1B, \x7F, the C1 controls (U+0080 to U+009F) as
// \u0085, and a byte that is not part of valid UTF-8 as \xFF. Other text,
// UTF-8 included, is kept. When the result would be longer than `limit`
// characters (code points), it is cut there, never inside an escape, and
// "…" follows. Backslashes are kept as they are.
std::string PrintableText(std::string_view text, std::size_t limit = kPrintableLimit);

// PrintableText without a limit: every character is kept.
std::string PrintableTextWhole(std::string_view text);

}  // namespace corvane
