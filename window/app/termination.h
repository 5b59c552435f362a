#pragma once
// SIGTERM, SIGINT and SIGHUP (a session ending, kill, Ctrl+C in the terminal)
// close the window as its close button does, so that what it remembers is
// saved, and end the program with status 0.
class QWidget;

namespace carrier {

// Once, with the main window; later signals of the three are handled by Qt's event loop.
void CloseOnTerminationSignals(QWidget& window);

}  // namespace carrier
