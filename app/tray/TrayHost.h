#pragma once

namespace quellin::TrayHost {

/// True when the desktop's panel takes tray icons as StatusNotifierItems on the session bus,
/// asked the way the toolkit asks before it chooses that path over the X tray. There, every
/// change of the icon is a signal the panel answers with a fetch of the pictures.
bool takesIconsOverTheBus();

/// How many of the beat's frames to advance per icon change on this desktop: every other
/// frame over the bus, where each change costs round trips, every frame on an X tray.
int beatFrameStep();

} // namespace quellin::TrayHost
