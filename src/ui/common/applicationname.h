// The application's own name as the framework-level prompts show it.
#pragma once

namespace corvane {

// Caption of the prompts that belong to the dialog machinery itself (such as
// the integer prompt of a number field). It names the program, not the
// product, and reads the same in both builds.
inline constexpr char kApplicationName[] = "CORVANE";

}  // namespace corvane
