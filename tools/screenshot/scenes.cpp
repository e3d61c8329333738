/*
 * Pairs each scene's name with its draw function, in one static list built on first call.
 */
#include "scenes.h"

namespace corvane {

const std::vector<Scene>& AllScenes() {
  static const std::vector<Scene> scenes{
      {"pages", DrawPages},
      {"window", DrawWindow},
  };
  return scenes;
}

}  // namespace corvane
