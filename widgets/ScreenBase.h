#pragma once

#include <QPixmap>
#include <QWidget>

class QCloseEvent;

namespace kelvo {

// A screen that replaces its caller until it closes. However it closes (its
// own buttons, Esc, the window's close box), it says so once with finished(),
// so whoever opened it can bring the caller back.
class ScreenBase : public QWidget {
    Q_OBJECT
public:
    explicit ScreenBase(QWidget* parent = nullptr);

signals:
    void finished();

protected:
    // The window's own close box was pressed. Return false to keep the screen
    // open (a screen left only through its own buttons, or one that leaves
    // another way itself). A close the program asks for is never refused here.
    virtual bool closeBoxAccepted() { return true; }
    // False while the screen must not close at all, for example while work
    // that has to run to its end is under way.
    virtual bool mayClose() const { return true; }

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool m_finished = false;
};

// A picture stretched over the whole of a widget, as the full screens show
// their background. A null picture paints nothing, and so does any picture
// under a dark palette.
void paintStretched(QWidget* widget, const QPixmap& picture);

}  // namespace kelvo
