#pragma once

#include <QMainWindow>
#include <QPixmap>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace kelvo {

struct AppContext;
class Navigator;
enum class Screen;

// The sign-in screen. Creating it runs the start-up sequence; it lists the
// users, signs one in, and guards the Admin commands with the administrator
// password.
class SignInScreen : public QMainWindow {
    Q_OBJECT
public:
    SignInScreen(AppContext& ctx, Navigator& navigator, QWidget* parent = nullptr);

    // False when start-up could not complete and the program must end.
    bool startedOk() const { return m_startedOk; }

    // The result of the last administrator password check.
    bool RightPass() const { return m_rightPass; }

public slots:
    void login();
    void runAdminCommand(kelvo::Screen screen);
    bool checkAdminPassword();
    void showAbout();
    void showHelp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildScreen();
    void buildMenus();
    void layoutScreen();
    void fillNames(const QStringList& names);
    bool forcedPasswordChange(const QString& name, int rosterLine);
    void noteInitialAdminPassword();

    AppContext& m_ctx;
    Navigator& m_navigator;
    bool m_startedOk = false;
    bool m_rightPass = false;

    QPixmap m_picture;
    QWidget* m_backdrop = nullptr;
    QWidget* m_panel = nullptr;
    QComboBox* m_names = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_quit = nullptr;
};

}  // namespace kelvo
