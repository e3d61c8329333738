// A message of the tables below the window (configuration file findings,
// port-open failures) in the running language: each phrase through the
// installed catalogues under its table's context, the values filled in as
// they stand.
#pragma once

#include <QString>

#include "messagetext.h"

namespace corvane {

QString Translated(const MessageText& text);

}  // namespace corvane
