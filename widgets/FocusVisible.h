#pragma once

#include <QObject>

namespace kelvo {

// Shows where the keyboard is from the moment a window opens. Styles draw the
// focus frame only after a Tab has moved it, so someone who starts typing on a
// new screen would not see which control takes the keys.
class FocusVisible final : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application; owned by it.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

}  // namespace kelvo
