// The scenes the screenshot tool draws. A scene builds some part of the
// user interface for one build, puts it into the states worth seeing and
// saves a picture of each through the writer. The tool runs every scene
// once per build, with the build's translation installed.
#pragma once

#include <QString>
#include <vector>

#include "converterconfig.h"

namespace corvane {

class ShotWriter;

struct Scene {
  const char* name;
  void (*draw)(Build build, const QString& prefix, ShotWriter& shots);
};

// The three pages on a tab bar, enabled and disabled.
void DrawPages(Build build, const QString& prefix, ShotWriter& shots);

// The whole main window at start and, in the English build, connected.
void DrawWindow(Build build, const QString& prefix, ShotWriter& shots);

// Every scene, in the order they are drawn.
const std::vector<Scene>& AllScenes();

}  // namespace corvane
