#pragma once

// The recording log moved to tests/app/fakes; this name stays until every suite includes it
// from there.

#include "tests/app/fakes/RecordingLog.h"
