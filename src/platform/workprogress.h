#pragma once
#include <QtGlobal>

#include <functional>

// A step of long work: how far it is; false once the user asked to stop. An empty one is never
// asked.
using WorkProgress = std::function<bool(qint64 done, qint64 total)>;
