#pragma once

#include "app/cli/CommandLineJobs.h"
#include "core/base/Lang.h"
#include "core/entry/CommandLine.h"
#include "core/model/UnlockGuide.h"

/// The jobs that draw or show windows, run by the window program. Each starts the GUI
/// toolkit itself; the text jobs never do.
namespace quellin::WindowJobs {

/// Runs one window job and returns the process's exit status.
int run(const WindowJob& job, const JobContext& context);

/// Draws the status icon's pulse picture to the job's file.
int snapshotPulse(const CommandLine::SnapshotPulse& job, const JobContext& context);
/// Shows the beating status icon for the job's seconds.
int showPulse(const CommandLine::ShowPulse& job, const JobContext& context);
/// Shows the move guidance, or the dialog for a program outside the install place.
int showMoveGuidance(const CommandLine::ShowMoveGuidance& job, const JobContext& context);
/// Renders the guide window's column for `guide` in `lang` to the job's file.
int snapshotGuide(const CommandLine::SnapshotGuide& job, const JobContext& context,
                  const UnlockGuide& guide, Lang lang);
/// Runs the menu-bar application until the owner quits it.
int runApplication(const JobContext& context);

} // namespace quellin::WindowJobs
