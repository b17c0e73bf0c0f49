#pragma once

class QWidget;

namespace kelvo {

// Enter presses the button that has the keyboard, as the Space bar does, for
// every push button under `window` at the time of the call.
//
// Qt does this only for a dialog's "auto default" buttons, and those bring
// the dialog's default-button rule with them: Enter in a text box presses one.
// A full screen is no dialog, and the dialogs that turn that rule off lose
// Enter on their buttons with it; either way someone who Tabs to a button and
// presses Enter sees nothing happen. This touches the buttons alone, so Enter
// in a text box or a list still means what it meant there.
void enterPressesButtons(QWidget* window);

}  // namespace kelvo
