#pragma once

#include <QObject>
#include <QPointer>

#include "AppContext.h"
#include "DesktopShell.h"
#include "DocumentPrinter.h"
#include "Navigator.h"
#include "QtPrompter.h"

namespace kelvo {

class SignInScreen;

// The running Kelvodesk: owns the program-wide values and moves between screens.
class Desk final : public QObject, public Navigator, public ProgramEnd {
    Q_OBJECT
public:
    explicit Desk(const QString& dataDir);
    // With a clock of the caller's, so a measurement opens the screens on a
    // chosen school day.
    Desk(const QString& dataDir, const Clock& clock);

    void start();

    // Where the program's own files are and how the folder was chosen, set
    // before start().
    DataDir& dataDir() { return m_ctx.dir; }

    bool isAvailable(Screen screen) const override;
    void open(Screen screen, QWidget* from) override;
    void end(int exitCode) override;

    // Creates the sign-in screen anew, so settings changed meanwhile take effect.
    void showSignIn();

private:
    void replace(QWidget* from, QWidget* screen);
    template <typename Form>
    void showSetupScreen(Form* form, QWidget* from);

    SystemClock m_systemClock;
    QtPrompter m_prompter;
    DesktopShell m_shell;
    DialogPrinter m_printer;
    AppContext m_ctx;
    QPointer<QWidget> m_current;
    bool m_ending = false;
    int m_exitCode = ProgramEnd::kNormal;
};

}  // namespace kelvo
