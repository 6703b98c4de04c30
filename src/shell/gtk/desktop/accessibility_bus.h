#pragma once
// The accessibility bus the engine hands its web processes. A bus that
// outlived its session (its socket gone with the runtime folder) makes the
// engine's sandbox fail to start, and the engine then aborts the program; so
// such a bus is left out and the program runs without accessibility.

namespace vorn::shell::gtk {

// Looks the bus up where the engine does (AT_SPI_BUS_ADDRESS, the session
// bus's accessibility service, the X display's AT_SPI_BUS property) and,
// when the bus it names cannot be reached, turns accessibility off for this
// process and says why in one line on stderr. Call before GTK starts and
// before the first web view exists.
void leaveOutUnreachableAccessibilityBus();

}  // namespace vorn::shell::gtk
